#pragma once

#include <QString>

// A test's text from a UTF-8 literal (the build refuses the implicit conversion).
inline QString q(const char* s)
{
    return QString::fromUtf8(s);
}
