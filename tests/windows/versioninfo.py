"""A Windows file's version resource (VS_VERSIONINFO) read as Windows reads it: the fixed part's
file and product versions, the string table's values and the translations. Shared by the tests
of the executable and of the MSI."""
import struct
import subprocess

FIXED_SIGNATURE = 0xFEEF04BD
TEXT_VALUE = 1


def resource(path):
    """The raw version resource of the PE file at path; None for a file without one."""
    result = subprocess.run(["wrestool", "-x", "--raw", "-t16", path], capture_output=True, check=False)
    return result.stdout or None


def _aligned(offset):
    return (offset + 3) & ~3


def _blocks(data, start, end):
    """The blocks between start and end: (key, value bytes, value type, children start, block end)."""
    while start + 6 <= end:
        length, value_length, value_type = struct.unpack_from("<3H", data, start)
        if length == 0:
            return
        key_end = start + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[start + 6:key_end].decode("utf-16-le")
        value_at = _aligned(key_end + 2)
        value_size = value_length * 2 if value_type == TEXT_VALUE else value_length
        value = data[value_at:value_at + value_size]
        yield key, value, value_type, _aligned(value_at + value_size), start + length
        start = _aligned(start + length)


def _root(data):
    key, value, _, children, end = next(_blocks(data, 0, len(data)))
    if key != "VS_VERSION_INFO":
        raise ValueError("not a version resource: %r" % key)
    return value, children, end


def fixed_versions(data):
    """The file and the product version of the fixed part, each as "a.b.c.d"."""
    value, _, _ = _root(data)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value)
    if signature != FIXED_SIGNATURE:
        raise ValueError("no fixed version information")

    def dotted(most, least):
        return "%d.%d.%d.%d" % (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)

    return dotted(file_ms, file_ls), dotted(product_ms, product_ls)


def strings(data):
    """The values of the first string table, by name."""
    _, children, end = _root(data)
    for key, _, _, tables, block_end in _blocks(data, children, end):
        if key == "StringFileInfo":
            for _, _, _, entries, table_end in _blocks(data, tables, block_end):
                return {name: value.decode("utf-16-le").rstrip("\0")
                        for name, value, _, _, _ in _blocks(data, entries, table_end)}
    return {}


def languages(data):
    """The language identifiers of the Translation entries."""
    _, children, end = _root(data)
    for key, _, _, entries, block_end in _blocks(data, children, end):
        if key == "VarFileInfo":
            for name, value, _, _, _ in _blocks(data, entries, block_end):
                if name == "Translation":
                    return [struct.unpack_from("<H", value, i)[0] for i in range(0, len(value) - 3, 4)]
    return []
