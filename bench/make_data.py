"""Writes the benchmark's data into the working directory: two goods lists, codes and libraries."""

import random
import sqlite3
import sys

import xlwt

CODES = [f"1{number:08}".ljust(19, "0") for number in range(1, 4001)]
LIBRARY_SIZE = 20_000
DOCUMENT_SIZE = 50


def product(number):
    return f"示例商品{number}号", CODES[number % len(CODES)]


def customer(number):
    return (f"示例第{number}贸易有限公司", f"91110000{number:010}", f"示例市示例路{number}号 010-00000000",
            f"示例银行示例支行 {number:016}")


def write_list(titles, line_count):
    random.seed(1)
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("完整模板")
    for column, title in enumerate(titles):
        sheet.write(0, column, title)
    for index in range(line_count):
        document = index // DOCUMENT_SIZE + 1
        name, code = product(random.randrange(LIBRARY_SIZE))
        line = dict(zip(["购方名称", "购方税号", "购方地址电话", "购方银行账号"], customer(document)))
        line |= {"单据号": str(document), "备注": f"订单{document}", "邮箱": f"{document}@example.com",
                 "商品名称": name, "规格型号": f"X-{len(name)}", "计量单位": "件", "商品编码": code,
                 "数量": random.randint(1, 20), "含税单价": random.randint(100, 15000) / 100,
                 "税率": 0.13}
        for title, value in line.items():
            sheet.write(index + 1, titles.index(title), value)
    book.save(f"{line_count}.xls")


def fill_database():
    with sqlite3.connect("data.db") as database:
        database.executemany("INSERT INTO spbmall(spbm, spmc, spbmjc, hzx) VALUES(?, ?, ?, 'N')",
                             [(code, f"类别{code[5:9]}", f"简称{code[5:9]}") for code in CODES])
        database.executemany("INSERT INTO spbm(spmc, spbm) VALUES(?, ?)",
                             map(product, range(LIBRARY_SIZE)))
        database.executemany("INSERT INTO khbm(gfmc, gfsh, gfdzdh, gfyhzh) VALUES(?, ?, ?, ?)",
                             map(customer, range(LIBRARY_SIZE)))


write_list(sys.argv[1:], 6_000)
write_list(sys.argv[1:], 60_000)
fill_database()
