#include "txn/common/LogGrid.h"

#include "core/Prompter.h"
#include "core/Utf8.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

// Apart from the rest of the log window's core: only the window saves, so a program without
// windows links no workbook writer.
#if __has_include(<xlsxwriter.h>)
#define HVN_HAVE_XLSXWRITER 1
#include <locale.h>
#include <xlsxwriter.h>
#endif
#if defined(HVN_HAVE_ORCUS) && defined(HVN_HAVE_XLSXWRITER)
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#endif

namespace hvn::txn {

QString delimitedField(const QString& cell, QChar separator)
{
    QString s = cell.startsWith(u'=') ? u'\'' + cell : cell;
    if (s.contains(separator) || s.contains(u'"') || s.contains(u'\r') || s.contains(u'\n'))
        s = u'"' + QString(s).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return s;
}

namespace {

// Line by line into a file beside the target, which takes its place only when every line went
// out: a failed write leaves whatever was there before.
bool writeText(const core::Grid& g, const QString& path, QChar sep, QString* error)
{
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    QString line;
    for (int r = 0; ok && r < g.rows(); ++r) {
        if (r >= 1 && g.rowHidden(r))
            continue;
        line.clear();
        for (int c = 0; c < g.cols(); ++c) {
            if (c > 0)
                line += sep;
            line += delimitedField(g.text(r, c), sep);
        }
        line += QStringLiteral("\r\n");
        const QByteArray bytes = core::utf8(line);
        ok = f.write(bytes) == bytes.size();
    }
    if (ok && f.commit())
        return true;
    if (error)
        *error = path + QStringLiteral(": ") + f.errorString();
    f.cancelWriting();
    return false;
}

#if defined(HVN_HAVE_ORCUS) && defined(HVN_HAVE_XLSXWRITER)
// An XML part ends with the end tag of its first element.
bool xmlPartWhole(std::string_view xml)
{
    std::size_t open = xml.find('<');
    while (open != std::string_view::npos && open + 1 < xml.size() && (xml[open + 1] == '?' || xml[open + 1] == '!'))
        open = xml.find('<', open + 1);
    if (open == std::string_view::npos)
        return false;
    const std::size_t nameEnd = xml.find_first_of(" \t\r\n/>", open + 1);
    if (nameEnd == std::string_view::npos)
        return false;
    const std::string close = "</" + std::string(xml.substr(open + 1, nameEnd - open - 1)) + ">";
    // The reader hands the part over with a terminating NUL.
    while (!xml.empty() && (xml.back() == '\0' || std::isspace(static_cast<unsigned char>(xml.back()))))
        xml.remove_suffix(1);
    return xml.ends_with(close);
}

// libxlsxwriter keeps the sheet in temporary files and does not tell when writing them failed
// (a full disk): it then zips what it had. Every part of the saved file is read back and must
// be whole.
bool workbookWhole(const QString& path)
{
    try {
        orcus::zip_archive_stream_fd stream(QFile::encodeName(path).constData());
        orcus::zip_archive zip(&stream);
        zip.load();
        std::vector<unsigned char> buf;
        for (std::size_t i = 0; i < zip.get_file_entry_count(); ++i) {
            const std::string_view name = zip.get_file_entry_name(i);
            if (!zip.read_file_entry(name, buf))
                return false;
            if ((name.ends_with(".xml") || name.ends_with(".rels"))
                && !xmlPartWhole(std::string_view(reinterpret_cast<const char*>(buf.data()), buf.size())))
                return false;
        }
        return zip.get_file_entry_count() > 0;
    } catch (const std::exception&) {
        return false;
    }
}
#endif

#ifdef HVN_HAVE_XLSXWRITER
// libxlsxwriter writes the numbers of a sheet (column widths, margins) with printf, under the
// C library's numeric locale: "21,7109375" under de_DE, which no spreadsheet program reads.
// While it lives, this thread writes numbers in the C locale's form, the file format's own.
class CNumbersScope {
public:
    CNumbersScope()
    {
        const locale_t base = duplocale(uselocale(locale_t(nullptr)));
        m_c = base ? newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(nullptr);
        if (!m_c) {
            if (base)
                freelocale(base);
            return;
        }
        m_before = uselocale(m_c);
    }
    ~CNumbersScope()
    {
        if (!m_c)
            return;
        uselocale(m_before);
        freelocale(m_c);
    }
    CNumbersScope(const CNumbersScope&) = delete;
    CNumbersScope& operator=(const CNumbersScope&) = delete;
    // Whether numbers are written in the C form; false when the locale could not be made.
    [[nodiscard]] bool held() const { return m_c != locale_t(nullptr); }

private:
    locale_t m_c = nullptr;
    locale_t m_before = nullptr;
};
#endif

// The workbook goes to a file beside the target first, for the same reason.
bool writeWorkbook(const core::Grid& g, const QString& path, QString* error)
{
#ifdef HVN_HAVE_XLSXWRITER
    const CNumbersScope cNumbers;
    if (!cNumbers.held()) {
        if (error)
            *error = path + QStringLiteral(": the numbers of a workbook cannot be written in its own form");
        return false;
    }
    const QString target = QFileInfo(path).absoluteFilePath();
    QTemporaryFile beside(target + QStringLiteral(".XXXXXX"));
    if (!beside.open()) {
        if (error)
            *error = path + QStringLiteral(": cannot be created");
        return false;
    }
    beside.close();
    const QByteArray file = beside.fileName().toUtf8();
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = path + QStringLiteral(": cannot be created");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    std::vector<int> widths(std::size_t(g.cols()), 8);
    for (int r = 0; r < g.rows(); ++r) {
        for (int c = 0; c < g.cols(); ++c) {
            const QString cell = g.text(r, c);
            widths[std::size_t(c)] = std::min(std::max(widths[std::size_t(c)], int(cell.size()) + 2), 80);
            if (!cell.isEmpty())
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), core::utf8(cell).constData(), text);
        }
        if (r >= 1 && g.rowHidden(r)) {
            lxw_row_col_options hidden{};
            hidden.hidden = 1;
            worksheet_set_row_opt(ws, lxw_row_t(r), LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
        }
    }
    for (int c = 0; c < g.cols(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[std::size_t(c)], text);
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = path + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
#ifdef HVN_HAVE_ORCUS
    if (!workbookWhole(beside.fileName())) {
        if (error)
            *error = path + QStringLiteral(": the workbook could not be written whole");
        return false;
    }
#endif
    // The file a user replaces keeps its permissions; a new one gets the usual ones.
    (void)beside.setPermissions(QFileInfo::exists(target) ? QFile::permissions(target)
                                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    std::error_code failed;
    std::filesystem::rename(beside.fileName().toStdString(), target.toStdString(), failed);
    if (failed) {
        if (error)
            *error = path + QStringLiteral(": ") + QString::fromStdString(failed.message());
        return false;
    }
    beside.setAutoRemove(false);
    return true;
#else
    (void)g;
    if (error)
        *error = path + QStringLiteral(": workbooks are not available in this build");
    return false;
#endif
}

} // namespace

bool writeLogGrid(const core::Grid& g, const QString& path, LogFormat format, QString* error)
{
    switch (format) {
    case LogFormat::Csv: return writeText(g, path, u',', error);
    case LogFormat::Tab: return writeText(g, path, u'\t', error);
    case LogFormat::Xlsx: return writeWorkbook(g, path, error);
    }
    return false;
}

SaveOutcome saveLogGrid(const core::Grid& g, const QString& path, LogFormat format, core::Prompter& prompter)
{
    if (QFileInfo::exists(path)
        && prompter.ask({QStringLiteral("Overwrite existing file?"),
                         {},
                         core::Icon::Question,
                         core::Buttons::OkCancel,
                         std::nullopt,
                         core::Answer::Ok})
               != core::Answer::Ok)
        return SaveOutcome::ChooseAgain;
    if (!writeLogGrid(g, path, format)) {
        prompter.tell(QStringLiteral("Path file Access Error. File may be open in Excel or you may not have write access "
                                     "to this directory."),
                      {}, core::Icon::Critical);
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

} // namespace hvn::txn
