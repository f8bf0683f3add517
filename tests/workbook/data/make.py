"""Remakes list.xls and list.xlsx. LibreOffice saves them, so their formulas have results."""

import datetime
import subprocess
import tempfile
from pathlib import Path

import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "清单"
sheet.append([])
sheet.append([None, "螺丝", "007", " café ", "a\nb"])
sheet.append([None, 3, -12.34, 0.1234567890123, 1e15])
sheet.append([None, "=B3/8", '=B2&"钉"', "=B3>1", '=""'])
sheet.append([None, "=1/0", "=NA()", False, datetime.datetime(2022, 5, 1, 12)])
sheet.append([None, "合并"])
sheet.merge_cells("B6:D6")
sheet["H20"].fill = openpyxl.styles.PatternFill("solid", fgColor="FFFF00")

hidden = book.create_sheet("隐藏")
hidden.sheet_state = "hidden"
hidden["A1"] = "x" * 9000 + "长"
book.create_sheet("空")

with tempfile.TemporaryDirectory() as folder:
    source = Path(folder, "list.xlsx")
    book.save(source)
    for suffix in ("xls", "xlsx"):
        options = ["--headless", "--convert-to", suffix, "--outdir", Path(__file__).parent]
        subprocess.run(["soffice", *options, source], check=True)
