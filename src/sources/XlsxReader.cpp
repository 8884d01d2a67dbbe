#include "sources/XlsxReader.h"

#include <QFile>
#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

namespace hvn::sources {
namespace {

namespace ss = orcus::spreadsheet;
namespace iface = orcus::spreadsheet::iface;

struct Strings final : iface::import_shared_strings {
    std::vector<QString> all;
    QString segments;
    size_t append(std::string_view s) override
    {
        all.push_back(QString::fromUtf8(s.data(), qsizetype(s.size())));
        return all.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { segments += QString::fromUtf8(s.data(), qsizetype(s.size())); }
    size_t commit_segments() override
    {
        all.push_back(std::exchange(segments, QString()));
        return all.size() - 1;
    }
    [[nodiscard]] QString at(size_t i) const { return i < all.size() ? all[i] : QString(); }
};

// Only the number formats matter: which cell formats show dates.
struct Styles final : iface::import_styles {
    std::map<size_t, std::string> codes; // format id -> code
    std::vector<size_t> xfFormat;        // cell format -> format id
    size_t numId = 0, xfNum = 0;
    std::string numCode;

    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    size_t commit_font() override { return 0; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    size_t commit_fill() override { return 0; }
    void set_border_count(size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return 0; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return 0; }
    void set_number_format_count(size_t) override {}
    void set_number_format_identifier(size_t id) override { numId = id; }
    void set_number_format_code(std::string_view s) override { numCode = s; }
    size_t commit_number_format() override
    {
        codes[numId] = std::exchange(numCode, std::string());
        return numId;
    }
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_number_format(size_t index) override { xfNum = index; }
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    size_t commit_cell_xf() override
    {
        xfFormat.push_back(std::exchange(xfNum, 0));
        return xfFormat.size() - 1;
    }
    size_t commit_cell_style_xf() override { xfNum = 0; return 0; }
    size_t commit_dxf() override { xfNum = 0; return 0; }
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return 0; }

    [[nodiscard]] SerialShape shapeOf(size_t xf) const
    {
        const size_t id = xf < xfFormat.size() ? xfFormat[xf] : 0;
        const auto code = codes.find(id);
        return serialShape(id, code == codes.end() ? std::string_view() : std::string_view(code->second));
    }
};

// A cell as read: its text, or a number whose text waits for the cell's format.
struct RawCell {
    QString text;
    double number = 0;
    bool isNumber = false;
    size_t xf = 0;
};

class Sheet;

struct Formula final : iface::import_formula {
    Sheet* sheet = nullptr;
    ss::row_t row = 0;
    ss::col_t col = 0;
    RawCell result;
    void set_position(ss::row_t r, ss::col_t c) override { row = r; col = c; result = {}; }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view v) override { result.text = QString::fromUtf8(v.data(), qsizetype(v.size())); }
    void set_result_value(double v) override { result.number = v; result.isNumber = true; }
    void set_result_bool(bool v) override { result.text = v ? QStringLiteral("True") : QStringLiteral("False"); }
    void set_result_empty() override {}
    void commit() override;
};

class Sheet final : public iface::import_sheet {
public:
    Sheet(const Strings& strings, bool wanted) : m_strings(strings), m_wanted(wanted) { m_formula.sheet = this; }
    RawCell* cell(ss::row_t r, ss::col_t c)
    {
        if (!m_wanted || r < 0 || c < 0)
            return nullptr;
        return &m_cells[std::pair(r, c)];
    }
    void put(ss::row_t r, ss::col_t c, RawCell v)
    {
        if (RawCell* p = cell(r, c)) {
            v.xf = p->xf;
            *p = std::move(v);
        }
    }
    iface::import_formula* get_formula() override { return m_wanted ? &m_formula : nullptr; }
    void set_auto(ss::row_t r, ss::col_t c, std::string_view s) override
    {
        put(r, c, RawCell{QString::fromUtf8(s.data(), qsizetype(s.size()))});
    }
    void set_string(ss::row_t r, ss::col_t c, ss::string_id_t i) override { put(r, c, RawCell{m_strings.at(i)}); }
    void set_value(ss::row_t r, ss::col_t c, double v) override { put(r, c, RawCell{QString(), v, true}); }
    void set_bool(ss::row_t r, ss::col_t c, bool v) override
    {
        put(r, c, RawCell{v ? QStringLiteral("True") : QStringLiteral("False")});
    }
    void set_date_time(ss::row_t r, ss::col_t c, int y, int mo, int d, int h, int mi, double s) override
    {
        put(r, c, RawCell{dateTimeText(QDate(y, mo, d), QTime(h, mi, int(s)))});
    }
    void set_format(ss::row_t r, ss::col_t c, size_t xf) override
    {
        if (RawCell* p = cell(r, c))
            p->xf = xf;
    }
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    [[nodiscard]] SheetCells texts(const Styles& styles, const QDate& dayZero) const
    {
        SheetCells out;
        for (const auto& [at, raw] : m_cells) {
            const QString text = raw.isNumber ? serialText(raw.number, styles.shapeOf(raw.xf), dayZero) : raw.text;
            if (text.isEmpty())
                continue;
            if (out.rows.size() <= std::size_t(at.first))
                out.rows.resize(std::size_t(at.first) + 1);
            QStringList& row = out.rows[std::size_t(at.first)];
            while (row.size() <= at.second)
                row.append(QString());
            row[at.second] = text;
        }
        return out;
    }

private:
    const Strings& m_strings;
    bool m_wanted;
    std::map<std::pair<ss::row_t, ss::col_t>, RawCell> m_cells;
    Formula m_formula;
};

void Formula::commit() { sheet->put(row, col, std::move(result)); }

struct Settings final : iface::import_global_settings {
    QDate dayZero{1899, 12, 30};
    ss::formula_grammar_t grammar = ss::formula_grammar_t::xlsx;
    void set_origin_date(int y, int m, int d) override { dayZero = QDate(y, m, d); }
    void set_default_formula_grammar(ss::formula_grammar_t g) override { grammar = g; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return grammar; }
    void set_character_set(orcus::character_set_t) override {}
};

// "A1", "$B$7", "Sheet1!C3": zero-based row and column; anything else is A1.
struct A1Resolver final : iface::import_reference_resolver {
    ss::src_address_t resolve_address(std::string_view a) override
    {
        if (const std::size_t bang = a.rfind('!'); bang != std::string_view::npos)
            a.remove_prefix(bang + 1);
        ss::src_address_t out{0, 0, 0};
        int col = 0, row = 0;
        for (const char ch : a) {
            if (ch >= 'A' && ch <= 'Z')
                col = col * 26 + (ch - 'A' + 1);
            else if (ch >= 'a' && ch <= 'z')
                col = col * 26 + (ch - 'a' + 1);
            else if (ch >= '0' && ch <= '9')
                row = row * 10 + (ch - '0');
        }
        out.column = std::max(col - 1, 0);
        out.row = std::max(row - 1, 0);
        return out;
    }
    ss::src_range_t resolve_range(std::string_view r) override
    {
        const std::size_t colon = r.find(':');
        const ss::src_address_t first = resolve_address(r.substr(0, colon));
        return {first, colon == std::string_view::npos ? first : resolve_address(r.substr(colon + 1))};
    }
};

class Factory final : public iface::import_factory {
public:
    explicit Factory(QString wanted) : m_wanted(std::move(wanted)) {}
    iface::import_global_settings* get_global_settings() override { return &settings; }
    iface::import_shared_strings* get_shared_strings() override { return &strings; }
    iface::import_styles* get_styles() override { return &styles; }
    iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override { return &resolver; }
    iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override
    {
        (void)index;
        names.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
        // Sheet names are unique regardless of case.
        const bool wanted = wantedAt < 0 && !m_wanted.isEmpty() && names.back().compare(m_wanted, Qt::CaseInsensitive) == 0;
        if (wanted)
            wantedAt = int(sheets.size());
        sheets.push_back(std::make_unique<Sheet>(strings, wanted));
        return sheets.back().get();
    }
    iface::import_sheet* get_sheet(std::string_view name) override
    {
        const int i = names.indexOf(QString::fromUtf8(name.data(), qsizetype(name.size())));
        return i < 0 ? nullptr : sheets[std::size_t(i)].get();
    }
    iface::import_sheet* get_sheet(ss::sheet_t index) override
    {
        return index >= 0 && std::size_t(index) < sheets.size() ? sheets[std::size_t(index)].get() : nullptr;
    }
    void finalize() override {}

    Settings settings;
    Strings strings;
    Styles styles;
    A1Resolver resolver;
    QStringList names;
    std::vector<std::unique_ptr<Sheet>> sheets;
    int wantedAt = -1;

private:
    QString m_wanted;
};

// What liborcus 0.17 passes over: the 1904 date system flag and cells with inline strings.
struct PackageFacts {
    bool date1904 = false;
    bool inlineStrings = false;
};

PackageFacts packageFacts(const std::string& path)
{
    PackageFacts f;
    orcus::zip_archive_stream_fd stream(path.c_str());
    orcus::zip_archive zip(&stream);
    zip.load();
    std::vector<unsigned char> buf;
    const auto has = [&buf](std::string_view piece) {
        return std::string_view(reinterpret_cast<const char*>(buf.data()), buf.size()).find(piece) != std::string_view::npos;
    };
    if (zip.read_file_entry("xl/workbook.xml", buf))
        f.date1904 = has("date1904=\"1\"") || has("date1904=\"true\"");
    for (std::size_t i = 0; i < zip.get_file_entry_count() && !f.inlineStrings; ++i) {
        const std::string_view name = zip.get_file_entry_name(i);
        if (name.substr(0, 14) == "xl/worksheets/" && zip.read_file_entry(name, buf))
            f.inlineStrings = has("t=\"inlineStr\"");
    }
    return f;
}

} // namespace

bool readXlsxBook(const QString& path, const QString& wantedSheet, XlsxBook& book, WorkbookFailure& failure)
{
    Factory factory(wantedSheet);
    try {
        const std::string file = QFile::encodeName(path).toStdString();
        const PackageFacts facts = packageFacts(file);
        if (facts.inlineStrings) {
            book.needsConversion = true;
            return true;
        }
        orcus::orcus_xlsx reader(&factory);
        reader.read_file(file);
        if (facts.date1904)
            factory.settings.dayZero = QDate(1904, 1, 1);
    } catch (const std::exception& e) {
        failure = {kErrWorkbookUnreadable,
                   QStringLiteral("Unable to read the workbook %1: %2").arg(path, QString::fromUtf8(e.what()))};
        return false;
    }
    book.sheets = factory.names;
    book.found = factory.wantedAt >= 0;
    if (book.found)
        book.cells = factory.sheets[std::size_t(factory.wantedAt)]->texts(factory.styles, factory.settings.dayZero);
    return true;
}

} // namespace hvn::sources
