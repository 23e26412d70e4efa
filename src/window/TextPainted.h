#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QLineEdit;

// Tells when a text box has painted a text it has not shown before, once that painting is on
// the screen: the moment for work that competes with the box for Qt's font database, which
// the box's own layout and painting of a long text of many scripts hold for long.
class TextPainted : public QObject {
    Q_OBJECT
public:
    /* Watches `box`, which becomes this object's parent. */
    explicit TextPainted(QLineEdit *box);

signals:
    /* After the box's painting that first showed `text` has ended. */
    void painted(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();

    QLineEdit *m_box;
    QString m_painting; // the text of the box's latest painting
    QString m_reported;
    bool m_reportDue = false;
};
