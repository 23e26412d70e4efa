"""Prints, as shell assignments, the main window's client coordinates as the form defines them
(src/window/FormPlaces.h, and Unit1.cpp for which component takes which place in which parent):
the client size, and each component's place, children placed by their parents. The form writes
its places as named constants, some worked out from others, so their expressions are evaluated
here with those names.

Argument: the folder holding FormPlaces.h and Unit1.cpp."""

import ast
import operator
import re
import sys
from pathlib import Path

source = Path(sys.argv[1])
places_source = (source / "FormPlaces.h").read_text(encoding="utf-8")
form = (source / "Unit1.cpp").read_text(encoding="utf-8")

OPERATORS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul,
             ast.FloorDiv: operator.floordiv}


def value(expression, names):
    """The value of a C++ integer expression of literals, names and + - * /."""

    def walk(node):
        if isinstance(node, ast.Constant) and isinstance(node.value, int):
            return node.value
        if isinstance(node, ast.Name):
            return names[node.id]
        if isinstance(node, ast.BinOp) and type(node.op) in OPERATORS:
            return OPERATORS[type(node.op)](walk(node.left), walk(node.right))
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            return -walk(node.operand)
        raise ValueError(f"cannot read {expression!r}")

    python = re.sub(r"\b(TMain|FormPlaces)::", "", " ".join(expression.split())).replace("/", "//")
    return walk(ast.parse(python, mode="eval").body)


names = {}
INT = r"^inline constexpr int (\w+) = ([^;]+);"
RECT = r"^inline constexpr QRect (\w+)\{([^}]*)\};"
for name, expression in re.findall(INT, places_source, re.M):
    names[name] = value(expression, names)
places = {}
for name, fields in re.findall(RECT, places_source, re.M):
    places[name] = [value(field, names) for field in fields.split(",")]

print(f"CLIENT_WIDTH={names['ClientWidth']} CLIENT_HEIGHT={names['ClientHeight']}")
origin = {"this": (0, 0)}
for parent, component, place in re.findall(r'make<\w+>\((\w+), "(\w+)", (\w+)\)', form):
    left, top, width, height = places[place]
    x, y = origin[parent]
    origin[component] = (x + left, y + top)
    upper = component.upper()
    print(f"{upper}_LEFT={x + left} {upper}_TOP={y + top} {upper}_WIDTH={width} {upper}_HEIGHT={height}")
