#pragma once
// Records the links the windows ask to open, for as long as it lives, instead of opening them;
// `opens` says whether a program took them (false: the no-program box).
#include "core/Links.h"

#include <QStringList>

namespace hvn::testing {

struct LinkRecorder {
    QStringList opened;
    bool opens = true;
    core::LinkOpener previous;
    LinkRecorder()
    {
        previous = core::setLinkOpener([this](const QUrl& u) {
            opened.append(u.toString());
            return opens;
        });
    }
    ~LinkRecorder() { core::setLinkOpener(previous); }
    LinkRecorder(const LinkRecorder&) = delete;
    LinkRecorder& operator=(const LinkRecorder&) = delete;
};

} // namespace hvn::testing
