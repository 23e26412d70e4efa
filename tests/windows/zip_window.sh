#!/usr/bin/env bash
# The program from the unpacked zip under Wine: its window mapped with the Russian title, the
# controls and the About box in Cyrillic letters (read back by OCR from screenshots, so boxes in
# place of letters fail), Qt's own texts in Russian (the text box's context menu, which only
# the shipped translations and qt.conf make Russian), and a close that ends it with exit 0.
source "$(dirname "$0")/wine-window.sh"
start_wine_display
unpack_zip
start_wine_program "$APP_DIR/text-rotation.exe"

[ "$(window_title)" = "Вращение текста относительно точки" ] || fail "title '$(window_title)'"
[ "$(window_size "$WID")" = "$CLIENT_WIDTH $CLIENT_HEIGHT" ] || fail "client area $(window_size "$WID")"

# Each control alone, inside its frame: the box's prompt, the two buttons' texts, the link
# (whose «О» OCR may take for a zero).
wait_for_text "the text box" "$WID" $((EDIT_LEFT + 3)) $((EDIT_TOP + 3)) $((EDIT_WIDTH - 13)) $((EDIT_HEIGHT - 6)) \
    "Введите текст"
wait_for_text "the first button" "$WID" $((RB1_LEFT - 2)) $((RB1_TOP - 1)) $((RB1_WIDTH + 6)) $((RB1_HEIGHT + 2)) \
    "По часовой стрелке"
wait_for_text "the second button" "$WID" $((RB2_LEFT - 4)) $((RB2_TOP - 1)) $((RB2_WIDTH + 7)) $((RB2_HEIGHT + 2)) \
    "Против часовой стрелки"
wait_for_text "the link" "$WID" $((LABEL_LEFT - 2)) $((LABEL_TOP - 2)) $((LABEL_WIDTH + 4)) $((LABEL_HEIGHT + 4)) \
    "программе"

# Qt's own texts: the text box's context menu, opened where the box is.
click_at "$BOX_X" "$BOX_Y" 3
menu=$(wait_for_box) || exit 1
wait_for_text "the context menu" "$menu" all - - - "Копировать" "Вставить" "Выделить"
xdotool key Escape
wait_until_gone "$menu" "Escape did not close the context menu"

click_at "$LINK_X" "$LINK_Y" # «О программе»
box=$(wait_for_box) || exit 1
wait_for_text "the About box" "$box" all - - - "Лабораторная работа" "Автор" "Учебная группа"
close_box_with_return "$box"

# The window manager's close, as the title-bar button sends it.
xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"
echo "zip window: ok"
