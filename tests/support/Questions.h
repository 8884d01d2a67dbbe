#pragma once
// The texts of the Yes/No questions a scripted prompter was asked, in order.
#include "core/Prompter.h"

#include <QStringList>

namespace hvn::test {

inline QStringList questionTexts(const core::ScriptedPrompter& prompter)
{
    QStringList q;
    for (const core::Message& m : prompter.asked())
        if (m.buttons == core::Buttons::YesNo)
            q << m.text;
    return q;
}

} // namespace hvn::test
