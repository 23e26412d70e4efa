"""An MSI's tables and summary as msiinfo exports them, for the tests that read the package as the
validation and deployment tools do."""
import subprocess
import tempfile


class Table:
    """One table: its column names and types, the number of primary key columns, its rows (each
    a dict of column name to text, "" for null)."""

    def __init__(self, name, text):
        lines = text.split("\r\n") if "\r\n" in text else text.split("\n")
        self.name = name
        self.columns = lines[0].split("\t")
        self.types = lines[1].split("\t")
        # The third line names the table, after the code page when it has one, then its keys.
        header = lines[2].split("\t")
        if header[0].isdigit():
            header = header[1:]
        self.keys = header[1:]
        self.rows = [dict(zip(self.columns, line.split("\t"))) for line in lines[3:] if line]

    def nullable(self, column):
        return self.types[self.columns.index(column)][0].isupper()

    def is_integer(self, column):
        return self.types[self.columns.index(column)][0] in "iI"

    def is_binary(self, column):
        return self.types[self.columns.index(column)][0] in "vV"

    def key_values(self, column_number):
        return {row[self.columns[column_number - 1]] for row in self.rows}


def _msiinfo(*arguments):
    # An export of a table with streams writes them as files where it runs: somewhere of its own.
    with tempfile.TemporaryDirectory() as folder:
        return subprocess.run(["msiinfo", *arguments], capture_output=True, check=True, cwd=folder).stdout


def table_names(msi):
    return _msiinfo("tables", msi).decode().split()


def tables(msi):
    """Every table but the summary, by name; their texts come out of msiinfo in UTF-8."""
    return {name: Table(name, _msiinfo("export", msi, name).decode("utf-8"))
            for name in table_names(msi) if name not in ("_SummaryInformation", "_ForceCodepage")}


def summary(msi):
    """The summary's properties by number, its strings as the bytes the stream holds."""
    properties = {}
    for line in _msiinfo("export", msi, "_SummaryInformation").split(b"\r\n")[3:]:
        if line:
            number, value = line.split(b"\t", 1)
            properties[int(number)] = value
    return properties


def codepage(msi):
    """The database's code page, in which it keeps its texts."""
    return int(_msiinfo("export", msi, "_ForceCodepage").split()[0])


def rows(all_tables, name):
    """A table's rows; none for a table the package has not."""
    return all_tables[name].rows if name in all_tables else []


def property_values(all_tables):
    return {row["Property"]: row["Value"] for row in all_tables["Property"].rows}
