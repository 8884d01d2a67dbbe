#pragma once
// OFX bank and credit-card statements, in the SGML form (1.x, tags left open) and the XML
// form (2.x): one work-file line per <STMTTRN>.
#include "WorkFile.h"

namespace hvn::qif {

[[nodiscard]] Conversion convertOfx(const QString& text);

} // namespace hvn::qif
