/*
 * Builds the texts and machine facts of an about window. One group of functions only formats:
 * brand captions, version, update address, memory rows. Another parses system text passed in as
 * strings, and readSystemFacts and readMemoryFacts feed it from /etc and /proc or from system
 * calls. A fact that can't be found travels as an empty optional, an empty text or -1, and the
 * formatting turns a negative amount into "N/A".
 */
#include "shell/About.h"

#include "app/Edition.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QSysInfo>
#include <QRegularExpression>
#include <pwd.h>
#include <tuple>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace hvn::shell {
namespace {

struct AboutRow {
    const char* code;
    const char* name;
    const char* serverName;
    bool legalNotice;
};

constexpr AboutRow kAboutRows[] = {
    {"PENNOCK", "Pennock QuickBooks Bridge", "Pennock QuickBooks Bridge", true},
    {"ORVALIS", "Orvalis QB Import Utility", "Orvalis QB Import Utility Server", false},
    {"QWD", "Halvern Rodoredo 5.0", "Halvern Rodoredo 5.0 Server Edition", true},
};

const QString kUpdateHost = QStringLiteral("https://www.halvern.example");

// An unreadable file gives the same empty text as an empty one, so the parsers below need only
// their not-found paths.
QString readTextFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// "KEY: value" lines of /proc/meminfo, in bytes.
std::optional<qint64> meminfoBytes(const QString& meminfo, QStringView key)
{
    for (const QString& line : meminfo.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // The key must equal the whole text before the colon, so "MemFree" can't match a longer
        // name that starts with it.
        if (colon <= 0 || QStringView(line).left(colon) != key)
            continue;
        QString value = line.mid(colon + 1).trimmed();
        const bool kb = value.endsWith(QStringLiteral("kB"));
        if (kb)
            value.chop(2);
        bool ok = false;
        const qint64 n = value.trimmed().toLongLong(&ok);
        // "MemFree:  2048 kB" gives 2097152. A line whose number doesn't parse is passed over and
        // the search goes on.
        if (ok)
            return kb ? n * 1024 : n;
    }
    return std::nullopt;
}

// The user's full name from the account, else the login name; nothing when there is no account.
std::optional<QString> accountOwner()
{
    // The record lies in storage the C library may reuse on a later lookup, so its texts are
    // copied into QStrings here and the pointer isn't kept.
    const passwd* pw = getpwuid(getuid());
    if (!pw)
        return std::nullopt;
    // The field can hold comma-separated extras after the name: "Full Name,Room 4" gives "Full
    // Name".
    const QString fullName
        = QString::fromLocal8Bit(pw->pw_gecos ? pw->pw_gecos : "").section(QLatin1Char(','), 0, 0).trimmed();
    return fullName.isEmpty() ? QString::fromLocal8Bit(pw->pw_name) : fullName;
}

} // namespace

AboutTexts aboutTexts(const app::Edition& edition)
{
    AboutTexts t;
    // A brand code without a row leaves nameRow empty, the caption as "About " and the legal
    // notice at its default, shown.
    for (const AboutRow& row : kAboutRows) {
        if (edition.brandCode != QLatin1String(row.code))
            continue;
        t.nameRow = QString::fromLatin1(edition.serverEdition ? row.serverName : row.name);
        t.legalNoticeShown = row.legalNotice;
    }
    t.caption = QStringLiteral("About ") + t.nameRow;
    t.updateVisible = edition.brandCode == u"QWD";
    return t;
}

QString versionRowText(int major, int minor, int revision)
{
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("Version: ") + two(major) + u'.' + two(minor) + u'.' + two(revision);
}

QString updateAddress(bool serverEdition, int major, int minor, int revision)
{
    const QString page = serverEdition ? QStringLiteral("/downloads/HalvexUpdater5Server.asp?BUILDNUM=")
                                       : QStringLiteral("/downloads/HalvexUpdater5.asp?BUILDNUM=");
    return kUpdateHost + page + QString::number(major) + QString::number(minor)
         + QStringLiteral("%1").arg(revision, 2, 10, QLatin1Char('0'));
}

QString memoryFreeText(qint64 bytes)
{
    if (bytes < 0)
        return QStringLiteral("N/A");
    // Exactly 1024 still shows as bytes; from 1025 on, the integer division drops the remainder,
    // so 2047 shows as 1 KB.
    if (bytes <= 1024)
        return QString::number(bytes) + QStringLiteral("  Bytes Free");
    QLocale locale;
    // Some locales, the C locale among them, omit group separators by default; clearing the flag
    // brings them back.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(bytes / 1024) + QStringLiteral("  KB Free");
}

QString pagingFreeText(const MemoryFacts& m)
{
    return m.noPaging ? QStringLiteral("none") : memoryFreeText(m.pagingFree);
}

QString memoryLoadText(int percent)
{
    return QString::number(percent) + QStringLiteral(" %  in Use");
}

std::optional<QString> osNameFromRelease(const QString& osRelease)
{
    QString name;
    for (const QString& line : osRelease.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // Quotes go only as a matching pair, and the length test keeps a lone quote character from
        // counting as both ends. Escaped double quotes inside are then unescaped.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        // PRETTY_NAME wins wherever it stands in the text, because NAME is only remembered until
        // the last line has been looked at.
        if (key == u"PRETTY_NAME" && !value.isEmpty())
            return value;
        if (key == u"NAME")
            name = value;
    }
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::pair<QString, QString> osVersionTexts(const QString& release)
{
    // Minor and build are optional and a missing one counts as 0: "6.8-rc1" gives "Version:  6.08"
    // and "Build:  0". A text that doesn't start with a digit gives 0.00 and 0.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = numbers.match(release);
    const int major = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int minor = m.hasMatch() ? m.captured(2).toInt() : 0;
    const int build = m.hasMatch() ? m.captured(3).toInt() : 0;
    // The mask keeps the low 16 bits of the build, so 70000 would show as 4464.
    return {QStringLiteral("Version:  %1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0')),
            QStringLiteral("Build:  %1").arg(build & 0xFFFF)};
}

QString processorText(int count, const QString& cpuinfo, const QString& machine)
{
    QString name;
    // x86 names its processor "model name"; other machines use one of the later keys.
    for (const char* key : {"model name", "cpu model", "Model", "Hardware", "Processor"}) {
        // The whole text is searched for one key before the next key is tried, so the order of the
        // keys decides, not the order of the lines. The first matching line ends the search for
        // its key; if its value is empty, the next key gets its turn.
        for (const QString& line : cpuinfo.split(QLatin1Char('\n'))) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0 && line.left(colon).trimmed() == QLatin1String(key)) {
                name = line.mid(colon + 1).trimmed();
                break;
            }
        }
        if (!name.isEmpty())
            break;
    }
    if (name.isEmpty())
        name = machine;
    return QString::number(count) + QStringLiteral("  ") + name + QStringLiteral("  Processor");
}

std::optional<MemoryFacts> memoryFromMeminfo(const QString& meminfo)
{
    const auto total = meminfoBytes(meminfo, u"MemTotal");
    auto available = meminfoBytes(meminfo, u"MemAvailable");
    // MemFree stands in where the kernel doesn't report MemAvailable; it is usually lower, as it
    // leaves out reclaimable cache.
    if (!available)
        available = meminfoBytes(meminfo, u"MemFree");
    // A total above zero is also what the division for the load below relies on.
    if (!total || !available || *total <= 0)
        return std::nullopt;
    MemoryFacts m;
    m.physicalFree = *available;
    m.pagingFree = meminfoBytes(meminfo, u"SwapFree").value_or(-1);
    // A missing SwapTotal is an empty optional and doesn't equal 0, so the machine counts as
    // having no swap only when the text says so.
    m.noPaging = meminfoBytes(meminfo, u"SwapTotal") == qint64(0);
    const auto limit = meminfoBytes(meminfo, u"CommitLimit");
    const auto committed = meminfoBytes(meminfo, u"Committed_AS");
    m.virtualFree = limit && committed ? *limit - *committed : -1;
    // Multiplying before dividing keeps the integer percentage: a total of 8000 with 2000
    // available gives 600000 / 8000 = 75, while dividing first would give 0.
    m.load = int((*total - *available) * 100 / *total);
    return m;
}

SystemFacts readSystemFacts()
{
    SystemFacts f;
    f.computerName = QSysInfo::machineHostName();
    f.owner = accountOwner();
    f.organisation = qEnvironmentVariable("ORGANIZATION").trimmed();
    f.osName = osNameFromRelease(readTextFile(QStringLiteral("/etc/os-release")));
    utsname u{};
    const bool named = uname(&u) == 0;
    // When uname fails, the empty release turns into version 0.00 and build 0.
    std::tie(f.osVersion, f.osBuild) = osVersionTexts(named ? QString::fromLatin1(u.release) : QString());
    // sysconf returns -1 on failure; the row then counts one processor.
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    f.processor = processorText(cpus > 0 ? int(cpus) : 1, readTextFile(QStringLiteral("/proc/cpuinfo")),
                                named ? QString::fromLatin1(u.machine) : QString());
    return f;
}

MemoryFacts readMemoryFacts()
{
    if (const auto m = memoryFromMeminfo(readTextFile(QStringLiteral("/proc/meminfo"))))
        return *m;
    // Second source, used when the meminfo text lacks what is needed. It sets no virtualFree,
    // which stays -1, and if sysinfo fails too the defaults are returned unchanged.
    MemoryFacts m;
    struct sysinfo si {};
    if (sysinfo(&si) != 0 || si.totalram == 0)
        return m;
    // sysinfo counts memory in units of mem_unit bytes, so each amount is scaled. The load is a
    // ratio and needs no scaling.
    const qint64 unit = si.mem_unit ? si.mem_unit : 1;
    m.physicalFree = qint64(si.freeram + si.bufferram) * unit;
    m.pagingFree = qint64(si.freeswap) * unit;
    m.noPaging = si.totalswap == 0;
    m.load = int((si.totalram - si.freeram - si.bufferram) * 100 / si.totalram);
    return m;
}

} // namespace hvn::shell
