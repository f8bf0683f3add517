"""Ages the program folder in the working directory as years of work leave it: requests in `invoice`
and history copies, all from runs of 2020, which no run of today can meet."""

import datetime
import os
import sqlite3

ROWS = 200_000
FILES = 100_000


def serials(count):
    """Runs of five invoices, one run a minute from the first day of 2020 on."""
    start = datetime.datetime(2020, 1, 1, 8)
    for index in range(count):
        stamp = (start + datetime.timedelta(minutes=index // 5)).strftime("%y%m%d%H%M%S")
        yield f"{stamp}{index % 5 + 1:07}", f"示例第{index % 997}贸易有限公司"


def fill_invoice():
    with sqlite3.connect("data.db") as database:
        database.executemany(
            "INSERT INTO invoice(fpqqlsh, hash, invoice_code, invoice_number, open_date, buyer_name,"
            " email, email_send_result, email_send_tip, hjje, hjse, jshj)"
            " VALUES(?, ?, '044032100111', ?, '20200101', ?, ?, 1, '发送成功', 100, 13, 113)",
            ((serial, f"{index:032x}", f"{index:08}", buyer, f"{index}@example.com")
             for index, (serial, buyer) in enumerate(serials(ROWS))))


def write_files(folder, suffix):
    os.makedirs(folder, exist_ok=True)
    for serial, buyer in serials(FILES):
        os.close(os.open(os.path.join(folder, f"{serial}-{buyer}{suffix}"),
                         os.O_CREAT | os.O_WRONLY, 0o644))


fill_invoice()
write_files("历史单张发票数据", ".xml")
write_files("历史单张电子发票数据", ".xml")
write_files("历史备份文件", ".xml")
write_files("历史回写文件", "_开票结果.xml")
