#pragma once
// What the benchmarks that compare a reader with an outside reference share:
// the line that reports both times against the goal, the check that both read
// the same values from the same file (a faster reader that reads something
// else proves nothing), and exiftool's values of a few files, kept as a second
// opinion on the values now that it no longer sets the pace.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace benchagreement {

// One comparison line: ours and the reference per item, the ratio and the goal.
inline void Report(const char* AWhat, const char* AReference, double AOurs, double AReferenceTime, double AGoal)
{
    const double ratio = AOurs / AReferenceTime;
    std::printf("%s per file: ours %.2f us, %s %.2f us; ratio %.3f (goal <= %.2f: %s)\n", AWhat, AOurs * 1e6,
                AReference, AReferenceTime * 1e6, ratio, AGoal, ratio <= AGoal ? "met" : "MISSED");
}

// The median seconds of AOurs and of AReference over ARounds rounds taken in
// turn, so that a change of the machine's load falls on both alike.
template <typename Ours, typename Reference>
std::pair<double, double> PairedMedians(Ours AOurs, Reference AReference, int ARounds)
{
    std::vector<double> ours, reference;
    const auto seconds = [](auto& AWork) {
        const auto start = std::chrono::steady_clock::now();
        AWork();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < ARounds; ++i) {
        ours.push_back(seconds(AOurs));
        reference.push_back(seconds(AReference));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    return {ours[ours.size() / 2], reference[reference.size() / 2]};
}

// Raises (the benchmark then fails) when ours and the reference differ.
template <typename T> void Agree(const std::string& AFile, const char* AField, const T& AOurs, const T& AReference)
{
    if (!(AOurs == AReference)) {
        std::string ours, reference;
        if constexpr (std::is_arithmetic_v<T>) {
            ours = std::to_string(AOurs);
            reference = std::to_string(AReference);
        } else {
            ours = AOurs;
            reference = AReference;
        }
        throw std::runtime_error("values differ, " + AFile + ": " + AField + " ours \"" + ours + "\", reference \"" +
                                 reference + "\"");
    }
}

// The same for measured values that each reader may round its own way.
inline void AgreeNear(const std::string& AFile, const char* AField, double AOurs, double AReference, double ATolerance)
{
    if (!(std::fabs(AOurs - AReference) <= ATolerance))
        throw std::runtime_error("values differ, " + AFile + ": " + AField + " ours " + std::to_string(AOurs) +
                                 ", reference " + std::to_string(AReference) + " (tolerance " +
                                 std::to_string(ATolerance) + ")");
}

// exiftool's values of ATags (numbers as numbers: -n) for each of AFiles, by
// file name: one process for all of them. Raises when exiftool cannot run.
inline std::map<std::string, QJsonObject> ExiftoolValues(const std::vector<std::string>& AFiles,
                                                         const std::vector<std::string>& ATags)
{
    // Only generated paths reach the command line; quoting keeps their blanks.
    std::string command = "exiftool -j -n -q";
    for (const std::string& tag : ATags)
        command += " -" + tag;
    for (const std::string& file : AFiles)
        command += " '" + file + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        throw std::runtime_error("cannot run exiftool (bash scripts/install-deps.sh installs it)");
    QByteArray output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, qsizetype(n));
    std::map<std::string, QJsonObject> result;
    for (const QJsonValue& entry : QJsonDocument::fromJson(output).array())
        result[entry.toObject().value(QStringLiteral("SourceFile")).toString().toStdString()] = entry.toObject();
    if (result.size() != AFiles.size())
        throw std::runtime_error("exiftool gave no values (bash scripts/install-deps.sh installs it)");
    return result;
}

} // namespace benchagreement
