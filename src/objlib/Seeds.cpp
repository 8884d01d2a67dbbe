/*
 * Fills a new company file from constant tables: tax codes picked by the edition's country, and
 * unit-of-measure sets that are the same for every edition. Each table row becomes a Record of the
 * matching list kind, gets its common members from name(), then its own, and is inserted through
 * ListStore. Both seeding functions stop with false at the first insert that fails, after earlier
 * rows have already been inserted.
 */
#include "objlib/Seeds.h"
#include "app/CompanyFacts.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"

namespace hvn::objlib {

namespace {

struct SeedCode {
    const char16_t* country;
    const char16_t* name;
    const char16_t* desc;
    bool taxable;
    double rate; // percent
};

// US codes only say whether a sale is taxed (the rate is the sales-tax item's); the other
// editions' codes carry their rate.
const SeedCode TaxCodes[] = {
    {u"US", u"Tax", u"Taxable Sales", true, 0},
    {u"US", u"Non", u"Non-Taxable Sales", false, 0},

    {u"UK", u"S", u"Standard rate", true, 20},
    {u"UK", u"R", u"Reduced rate", true, 5},
    {u"UK", u"Z", u"Zero rate", true, 0},
    {u"UK", u"E", u"Exempt", false, 0},
    {u"UK", u"O", u"Outside the scope of VAT", false, 0},
    {u"UK", u"ES", u"EC goods standard rate", true, 20},
    {u"UK", u"EZ", u"EC goods zero rate", true, 0},
    {u"UK", u"ESS", u"EC services standard rate", true, 20},
    {u"UK", u"ESZ", u"EC services zero rate", true, 0},

    {u"AU", u"GST", u"Goods and services tax", true, 10},
    {u"AU", u"FRE", u"GST-free", true, 0},
    {u"AU", u"EXP", u"GST-free exports", true, 0},
    {u"AU", u"INP", u"Input taxed", false, 0},
    {u"AU", u"ITS", u"Input taxed sales", false, 0},
    {u"AU", u"NCG", u"Non-capital acquisitions with GST", true, 10},
    {u"AU", u"NCF", u"Non-capital acquisitions GST-free", true, 0},
    {u"AU", u"NCI", u"Non-capital acquisitions for input taxed sales", true, 10},
    {u"AU", u"CAG", u"Capital acquisitions with GST", true, 10},
    {u"AU", u"CAF", u"Capital acquisitions GST-free", true, 0},
    {u"AU", u"ADJ", u"GST adjustments", true, 10},
    {u"AU", u"N-T", u"Not reportable", false, 0},

    {u"CA", u"G", u"GST", true, 5},
    {u"CA", u"H", u"HST (13%)", true, 13},
    {u"CA", u"HA", u"HST (15%)", true, 15},
    {u"CA", u"P", u"PST", true, 7},
    {u"CA", u"Q", u"QST", true, 9.975},
    {u"CA", u"S", u"GST and PST", true, 12},
    {u"CA", u"GQ", u"GST and QST", true, 14.975},
    {u"CA", u"Z", u"Zero-rated", true, 0},
    {u"CA", u"E", u"Exempt", false, 0},
};

// The part of a CA code's rate that is provincial (PST, QST): the package books it as Tax2, the
// GST or HST rest as Tax1.
struct ProvincialPart {
    const char16_t* name;
    double rate; // percent
};
// Names here must match CA rows of TaxCodes, and each rate must not exceed that row's total. For
// "GQ", 14.975 less 9.975 leaves 5 for GST; for "S", 12 less 7 leaves 5; for "P" and "Q" nothing
// is left. Codes not listed, such as "H", get no Tax2Rate.
const ProvincialPart CAProvincialParts[] = {
    {u"P", 7},
    {u"Q", 9.975},
    {u"S", 7},
    {u"GQ", 9.975},
};

// The sales-tax item a new US company charges by default; the user sets its rate as the
// county's.
const struct {
    const char16_t* name;
    const char16_t* desc;
    double rate; // percent
} USTaxItem = {u"Sales Tax", u"Sales tax", 7.25};

struct SeedUnit {
    const char16_t* name;
    const char16_t* abbreviation;
    double ratio; // base units in one of this unit
};

// An initializer_list does not own its elements. The related units stay valid because UnitSets is
// initialized in place at namespace scope, and their arrays live as long as it does; a SeedSet
// filled inside a function and copied out would point at dead storage.
struct SeedSet {
    const char16_t* name;
    SeedUnit base;
    std::initializer_list<SeedUnit> related;
};

// Ratios count base units: a Dozen is 12 Each, an Inch 1/12 Foot. The fractions are written 1.0 /
// 12 because integer division would give 0.
const SeedSet UnitSets[] = {
    {u"Count", {u"Each", u"ea", 1}, {{u"Pair", u"pr", 2}, {u"Dozen", u"dz", 12}, {u"Case", u"cs", 24}}},
    {u"Weight",
     {u"Pound", u"lb", 1},
     {{u"Ounce", u"oz", 0.0625}, {u"Ton", u"ton", 2000}, {u"Kilogram", u"kg", 2.20462262}, {u"Gram", u"g", 0.00220462262}}},
    {u"Length",
     {u"Foot", u"ft", 1},
     {{u"Inch", u"in", 1.0 / 12},
      {u"Yard", u"yd", 3},
      {u"Mile", u"mi", 5280},
      {u"Metre", u"m", 3.2808399},
      {u"Centimetre", u"cm", 0.032808399}}},
    {u"Volume",
     {u"Gallon", u"gal", 1},
     {{u"Quart", u"qt", 0.25}, {u"Pint", u"pt", 0.125}, {u"Cup", u"c", 0.0625}, {u"Litre", u"l", 0.264172052}}},
    {u"Area",
     {u"Square foot", u"sq ft", 1},
     {{u"Square inch", u"sq in", 1.0 / 144},
      {u"Square yard", u"sq yd", 9},
      {u"Acre", u"ac", 43560},
      {u"Square metre", u"sq m", 10.7639104}}},
    {u"Time", {u"Hour", u"hr", 1}, {{u"Minute", u"min", 1.0 / 60}, {u"Day", u"day", 24}, {u"Week", u"wk", 168}}},
};

// Sets the members all seeded records share. They are top-level entries, so FullName equals Name
// and Sublevel is 0. put() is used because set() refuses members the library computes.
void name(Record& r, const char16_t* name)
{
    r.put(u"Name", QString::fromUtf16(name));
    r.put(u"FullName", QString::fromUtf16(name));
    r.put(u"IsActive", true);
    r.put(u"Sublevel", 0);
}

} // namespace

bool seedTaxCodes(Db& db, const CompanyFileFacts& facts)
{
    const bool us = app::CompanyFacts::usCountry(facts.Country);
    for (const SeedCode& c : TaxCodes) {
        // An exact comparison: a country that matches no row gets no codes, and that is not an
        // error.
        if (facts.Country != QStringView(c.country))
            continue;
        Record r(listKind(us ? u"SalesTaxCode" : u"TaxCode"));
        name(r, c.name);
        r.put(u"Desc", QString::fromUtf16(c.desc));
        r.put(u"IsTaxable", c.taxable);
        // A US code's TaxRate is left unset, not stored as 0, since the rate belongs to the item
        // added below.
        if (!us)
            r.put(u"TaxRate", c.rate);
        // The country check matters because names repeat between editions: the UK also has an "S",
        // which must not pick up the 7 percent of the Canadian one.
        for (const ProvincialPart& p : CAProvincialParts)
            if (app::CompanyFacts::canadaCountry(facts.Country) && QStringView(p.name) == QStringView(c.name))
                r.put(u"Tax2Rate", p.rate);
        if (!ListStore::insert(db, r))
            return false;
    }
    // Only a US file goes on to get the sales-tax item.
    if (!us)
        return true;
    Record item(listKind(u"Item"));
    name(item, USTaxItem.name);
    item.put(u"ItemType", qint64(SalesTaxItem));
    item.put(u"Desc", QString::fromUtf16(USTaxItem.desc));
    item.put(u"TaxRate", USTaxItem.rate);
    return ListStore::insert(db, item);
}

bool seedUnitSets(Db& db)
{
    for (const SeedSet& s : UnitSets) {
        Record r(listKind(u"UnitOfMeasureSet"));
        name(r, s.name);
        r.put(u"UnitOfMeasureType", QString::fromUtf16(s.name));
        r.put(u"BaseUnitName", QString::fromUtf16(s.base.name));
        r.put(u"BaseUnitAbbreviation", QString::fromUtf16(s.base.abbreviation));
        // The base unit is kept in the set's own members and is not repeated as a line, so its
        // ratio of 1 is never stored.
        for (const SeedUnit& u : s.related) {
            Line& l = r.RelatedUnits().Add();
            l.put(u"Name", QString::fromUtf16(u.name));
            l.put(u"Abbreviation", QString::fromUtf16(u.abbreviation));
            l.put(u"ConversionRatio", u.ratio);
        }
        if (!ListStore::insert(db, r))
            return false;
    }
    return true;
}

} // namespace hvn::objlib
