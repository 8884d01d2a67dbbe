#pragma once
// What the About window shows: the edition's captions, the version, the update address and
// this machine's facts (computer, user, operating system, processor, memory), read from the
// system. The window only lays them out and refreshes the memory rows each second.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

namespace hvn::app {
struct Edition;
}

namespace hvn::shell {

struct AboutTexts {
    QString caption;
    QString nameRow;
    bool legalNoticeShown = true;
    bool updateVisible = false; // "Check for Updates"
};
[[nodiscard]] AboutTexts aboutTexts(const app::Edition& edition);

// "Version: 05.00.08": each part as at least two digits.
[[nodiscard]] QString versionRowText(int major, int minor, int revision);
// The update page with the version run together (5, 0, 8 give BUILDNUM=5008).
[[nodiscard]] QString updateAddress(bool serverEdition, int major, int minor, int revision);

// A free-memory row: "N/A" below zero, KB with thousands separators above 1024 bytes, else bytes.
[[nodiscard]] QString memoryFreeText(qint64 bytes);
[[nodiscard]] QString memoryLoadText(int percent);

struct SystemFacts {
    QString computerName;
    std::optional<QString> owner;        // nothing: the row keeps "User Name"
    std::optional<QString> organisation; // nothing: the row keeps "Company Name"
    std::optional<QString> osName;       // nothing: the row keeps "Windows Type"
    QString osVersion;                   // "Version:  6.01"
    QString osBuild;                     // "Build:  76"
    QString processor;                   // "4  <name>  Processor"
};
struct MemoryFacts {
    qint64 physicalFree = -1;
    qint64 pagingFree = -1;
    qint64 virtualFree = -1; // commit headroom; below zero when the system has overcommitted
    int load = 0;            // percent of physical memory in use
    bool noPaging = false;   // the machine has no swap at all
};

// The paging row: "none" on a machine without swap, else as memoryFreeText.
[[nodiscard]] QString pagingFreeText(const MemoryFacts& m);

[[nodiscard]] SystemFacts readSystemFacts();
[[nodiscard]] MemoryFacts readMemoryFacts();

// The pieces read from system files, apart so they can be tested with known text.
[[nodiscard]] std::optional<QString> osNameFromRelease(const QString& osRelease);
// Kernel release "6.1.76-amd64": "Version:  6.01" and "Build:  76".
[[nodiscard]] std::pair<QString, QString> osVersionTexts(const QString& release);
[[nodiscard]] QString processorText(int count, const QString& cpuinfo, const QString& machine);
[[nodiscard]] std::optional<MemoryFacts> memoryFromMeminfo(const QString& meminfo);

} // namespace hvn::shell
