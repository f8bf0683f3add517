"""Fills a folder with the fuzzer's first inputs: the test workbooks, whole and unpacked."""

import re
import sys
import zipfile
from pathlib import Path

from xlrd.compdoc import CompDoc


def inside(element, xml):
    return re.search(b"<%s\\b[^>]*>(.*)</%s>" % (element, element), xml, re.DOTALL)[1]


def unpacked(path):
    if path.suffix == ".xls":
        return CompDoc(path.read_bytes()).get_named_stream("Workbook")
    with zipfile.ZipFile(path) as package:
        rows = inside(b"sheetData", package.read("xl/worksheets/sheet1.xml"))
        return rows + b"\0" + inside(b"sst", package.read("xl/sharedStrings.xml"))


corpus = Path(sys.argv[1])
corpus.mkdir(exist_ok=True)
for workbook in Path(__file__).with_name("data").glob("*.xls*"):
    (corpus / workbook.name).write_bytes(workbook.read_bytes())
    (corpus / f"{workbook.name}.unpacked").write_bytes(unpacked(workbook))
