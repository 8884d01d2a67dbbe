// Workbook bytes through the readers the Excel loaders use: a compound file or an Excel 2-4
// worksheet through the .xls reader, a zip package through the .xlsx and .xlsb readers (anything
// else through all three). Each reader lists
// the sheets, then reads every one it listed; a read either fails with a reason naming the file
// or gives rows in order whose cells fit their texts. The compound-file reader alone reads no
// sector twice and no stream longer than the file. Seeds of the zip paths (zip64, UTF-16,
// escapes, deep nesting, long cells): seeds/make_workbook_seeds.py; of the .xlsb and Excel 2-4
// paths: the fixtures of tests/sources/fixtures/make_binary_workbooks.py.
#include "FuzzCheck.h"

#include "sources/excel/CompoundFile.h"
#include "sources/excel/XlsReader.h"
#include "sources/packages/XlsbReader.h"
#include "sources/packages/XlsxReader.h"

using namespace hvn;
using hvn::fuzz::require;

namespace {

const QString kName = QStringLiteral("fuzz.book");

void checkCells(const sources::SheetCells& cells)
{
    int previous = -1;
    std::size_t count = 0;
    for (const sources::SheetCells::Row& r : cells.rows()) {
        require(r.number > previous, "rows in order, each once");
        previous = r.number;
        const core::gridrow::RowView row(r.cells.block());
        require(row.count() > 0 && int(row.count()) <= cells.width(), "a row within the sheet's width");
        require(!row.utf16(), "a row of UTF-8");
        std::uint32_t end = 0;
        for (std::uint32_t c = 0; c < row.count(); ++c) {
            require(row.end(c) >= end, "cells end in order");
            count += row.end(c) > end ? 1 : 0;
            end = row.end(c);
        }
        require(!row.cell(row.count() - 1).empty(), "the last cell of a row holds text");
    }
    require(count == cells.cellCount(), "the cell count is the cells held");
}

void failed(const sources::WorkbookFailure& f)
{
    require(f.number != 0 && f.description.contains(kName), "a failure has a number and names the file");
}

template <typename Book, typename Read>
void readAll(const QByteArray& bytes, Read read)
{
    Book listing;
    sources::WorkbookFailure failure;
    if (!read(bytes, kName, QString(), listing, failure)) {
        failed(failure);
        return;
    }
    require(!listing.found, "a listing reads no sheet");
    require(!listing.sheets.contains(QString()), "no sheet without a name is listed");
    for (const QString& sheet : listing.sheets) {
        Book book;
        if (!read(bytes, kName, sheet, book, failure)) {
            failed(failure);
            continue;
        }
        require(book.found, "a listed sheet is found");
        require(book.sheets == listing.sheets, "one sheet list");
        checkCells(book.cells);
    }
}

void checkCompound(const QByteArray& bytes)
{
    const sources::CompoundStream s = sources::compoundStream(bytes, {QStringLiteral("Workbook"), QStringLiteral("Book")});
    // Sectors of 512 bytes and small sectors of 64, each read once at most.
    require(s.sectorsRead <= bytes.size() / 512 + bytes.size() / 64, "no sector is read twice");
    require(s.bytes.size() <= bytes.size(), "no stream is longer than the file");
    require(!s.found || s.damage.isEmpty(), "a stream found is whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const bool zip = bytes.startsWith("PK");
    const sources::XlsKind kind = sources::xlsKindOf(bytes);
    const bool compound = kind == sources::XlsKind::Biff;
    const bool biff = compound || kind == sources::XlsKind::OlderSheet;
    if (compound)
        checkCompound(bytes);
    if (biff || !zip)
        readAll<sources::XlsBook>(bytes, sources::readXlsBook);
    if (zip || !biff) {
        readAll<sources::XlsxBook>(bytes, sources::readXlsxBook);
        readAll<sources::XlsxBook>(bytes, sources::readXlsbBook);
    }
    return 0;
}
