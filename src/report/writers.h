// The report's rows as text, CSV or JSON. Every decimal of the output is
// decided here: the text table gives percentages with 2 decimals and goals
// with 4; CSV and JSON give exact results with 6 decimals, simulated ones
// with 4 (a percentage's standard error is about 0.01 at 10^7 games) and
// standard errors with 4; expected points as goals, the level and shoot-out
// shares as percentages.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "model/model.h"
#include "report/options.h"
#include "model/points.h"
#include "report/results.h"
#include "sim/scores.h"

namespace kb {

// What JSON says about the run besides the rows.
struct ReportHeader {
    std::string file;
    std::uint64_t seed = 0;
    int jobs = 1;
    int64 games = 0;         // per pairing, the bound with a precision
    double precision = 0.0;  // 0: none
    ReportMethod method = ReportMethod::Sim;
    double budget = 0.0;     // seconds per exact pairing
    SimParameters parameters;
    std::string matrixFile;  // the file the matrix was read from; "" the built-in one
    PointsRule points;       // for the expected points
    bool pointsGiven = false;  // --points given: the text table shows the points too
};

// The text table; withPoints: two more columns, points1 and points2.
void WriteText(std::ostream& out, const std::vector<PairingResult>& results, bool withPoints = false);
void WriteCsv(std::ostream& out, const std::vector<PairingResult>& results);
void WriteJson(std::ostream& out, const ReportHeader& header, const std::vector<PairingResult>& results);
// The JSON object's opening and its fields about the run, up to and without
// the comma before the next field.
void WriteJsonHeader(std::ostream& out, const ReportHeader& header);
// A JSON string of the text, quotes included.
std::string JsonString(const std::string& s);
void WriteReport(std::ostream& out, ReportFormat format, const ReportHeader& header,
                 const std::vector<PairingResult>& results);

// One score of a pairing's distribution and its probability.
struct ScoreRow {
    PairingId id;
    ScorePhase phase = ScorePhase::Regular;
    int goals1 = 0, goals2 = 0;
    double probability = 0;
    bool exact = false;
};

// The scores file: a CSV row per score of at least `least` probability
// (and above 0), in the order given, probabilities with 9 significant
// digits.
void WriteScores(std::ostream& out, const std::vector<ScoreRow>& rows, double least);

// The shortest text that reads back as the same double (a JSON number).
std::string ShortestNumber(double v);

}  // namespace kb
