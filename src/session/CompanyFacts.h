#pragma once
// Reading the company facts (app/CompanyFacts.h) from the open session.
#include "app/CompanyFacts.h"
#include "mapping/CompanyTables.h"

#include <QString>

namespace hvn::objlib {
class AppObject;
}
namespace hvn::app {
class Switches;
}

namespace hvn::session {

using app::CompanyFacts;

// Reads the facts of the open session. `country` is GetCountry's answer; the switches give
// "/USE_MC".
[[nodiscard]] CompanyFacts readCompanyFacts(objlib::AppObject& app, const QString& country, const app::Switches& switches);

// A version text as a 16-bit whole number, halves to even; 0 when it is no number.
[[nodiscard]] int versionTextNumber(const QString& versionText);

// The company's units of measure, each set's base unit followed by its related units.
[[nodiscard]] mapping::UomTable companyUnits(objlib::AppObject& app);

} // namespace hvn::session
