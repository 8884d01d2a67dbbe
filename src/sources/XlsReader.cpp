#include "sources/XlsReader.h"

#include <QFile>
#include <freexl.h>

namespace hvn::sources {
namespace {

// Closes the handle on every way out.
class XlsHandle {
public:
    explicit XlsHandle(const QString& path) { m_status = freexl_open(QFile::encodeName(path).constData(), &m_h); }
    ~XlsHandle()
    {
        if (m_h)
            freexl_close(m_h);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;
    [[nodiscard]] bool ok() const { return m_status == FREEXL_OK && m_h; }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const void* get() const { return m_h; }

private:
    const void* m_h = nullptr;
    int m_status = FREEXL_OK;
};

QDate isoDate(const char* text) { return QDate::fromString(QString::fromLatin1(text).left(10), Qt::ISODate); }
QTime isoTime(const char* text) { return QTime::fromString(QString::fromLatin1(text).right(8), QStringLiteral("HH:mm:ss")); }

QString cellText(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return numberText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE: return dateTimeText(isoDate(v.value.text_value), QTime());
    case FREEXL_CELL_DATETIME: return dateTimeText(isoDate(v.value.text_value), isoTime(v.value.text_value));
    case FREEXL_CELL_TIME: return timeText(isoTime(v.value.text_value));
    default: return {};
    }
}

} // namespace

std::optional<XlsBook> readXlsBook(const QString& path)
{
    XlsHandle h(path);
    if (!h.ok())
        return std::nullopt;
    unsigned int count = 0;
    unsigned int biff = 0;
    if (freexl_get_info(h.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
        return std::nullopt;
    (void)freexl_get_info(h.get(), FREEXL_BIFF_VERSION, &biff);
    XlsBook book;
    book.excel95 = biff == FREEXL_BIFF_VER_5;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(h.get(), static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return std::nullopt;
        book.sheets.append(QString::fromUtf8(name ? name : ""));
    }
    return book;
}

bool readXlsSheet(const QString& path, int index, SheetCells& cells, WorkbookFailure& failure)
{
    XlsHandle h(path);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (!h.ok() || freexl_select_active_worksheet(h.get(), static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(h.get(), &rows, &cols) != FREEXL_OK) {
        failure = {kErrWorkbookUnreadable,
                   QStringLiteral("Unable to read the workbook %1 (FreeXL error %2)").arg(path).arg(h.status())};
        return false;
    }
    cells.rows.assign(rows, QStringList());
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList& row = cells.rows[r];
        row.reserve(cols);
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(h.get(), r, c, &v) != FREEXL_OK) {
                failure = {kErrWorkbookUnreadable,
                           QStringLiteral("Unable to read the workbook %1, row %2, column %3").arg(path).arg(r + 1).arg(c + 1)};
                return false;
            }
            row.append(cellText(v));
        }
    }
    return true;
}

} // namespace hvn::sources
