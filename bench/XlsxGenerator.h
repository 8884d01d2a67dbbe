#pragma once
// The large invoice workbook the workbook benchmarks load: texts that repeat, dates, amounts and
// references, in an .xlsx with shared strings, as spreadsheet programs write it. A header row of
// "Column N", then `rows` rows of `columns` cells.
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace hvn::bench {

inline void writeInvoiceWorkbook(const std::string& path, int rows, int columns)
{
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Invoices");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "mm/dd/yyyy");
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), ("Column " + std::to_string(c + 1)).c_str(), nullptr);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            const lxw_row_t row = lxw_row_t(r);
            const lxw_col_t col = lxw_col_t(c - 1);
            switch (c % 5) {
            case 0:
                worksheet_write_string(sheet, row, col, ("Customer " + std::to_string(r % 997) + ", Inc.").c_str(), nullptr);
                break;
            case 1: worksheet_write_number(sheet, row, col, 45292 + r % 365, date); break;
            case 2: worksheet_write_number(sheet, row, col, r * 31 + c + 0.25, nullptr); break;
            case 3:
                worksheet_write_string(sheet, row, col, ("INV-" + std::to_string(r) + "-" + std::to_string(c)).c_str(),
                                       nullptr);
                break;
            default:
                worksheet_write_string(sheet, row, col, ("Item" + std::to_string((r * 7 + c) % 500)).c_str(), nullptr);
                break;
            }
        }
    workbook_close(book);
}

// Written by a child process, so the writer's memory and instructions are not the load's.
inline void writeInvoiceWorkbookApart(const std::string& path, int rows, int columns)
{
    const pid_t child = fork();
    if (child == 0) {
        writeInvoiceWorkbook(path, rows, columns);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace hvn::bench
