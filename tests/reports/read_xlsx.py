#!/usr/bin/python3
# Reads each .xlsx named on the command line with openpyxl and prints its first sheet as JSON:
# {file: [[cell, ...], ...]}, a cell being ["s", text], ["n", repr of the number], ["d", "YYYY-MM-DD"]
# or ["e"] for an empty one. A workbook openpyxl refuses is reported as {file: "error: ..."}.
import datetime
import json
import sys

import openpyxl


def cell(value):
    if value is None:
        return ["e"]
    if isinstance(value, (datetime.datetime, datetime.date)):
        return ["d", "%04d-%02d-%02d" % (value.year, value.month, value.day)]
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return ["n", repr(float(value))]
    return ["s", str(value)]


out = {}
for name in sys.argv[1:]:
    try:
        sheet = openpyxl.load_workbook(name, read_only=True).worksheets[0]
        out[name] = [[cell(v) for v in row] for row in sheet.iter_rows(values_only=True)]
    except Exception as error:  # the test says which file and why
        out[name] = "error: %s" % error
json.dump(out, sys.stdout, ensure_ascii=False)
