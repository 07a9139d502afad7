// Compares what came out of a run with what the scenario expects.
//
// The observed lines are those of the servers' state files and the driver's
// own records (outcome, message). They are grouped into categories:
//   outcome, message          always checked, in order
//   drawing (text, mtext, entity)   always checked, in order; when the scenario
//                             gives none, the drawing must be as set up
//   cell                      always checked, in any order; default as set up
//   sets                      always checked, in any order; default as set up
//   prompt, added, attach, log cad, log sheet, focus, document, workbook,
//   activesheet, text2        checked when the scenario gives
//                             them ("<keyword> none" expects none)
#pragma once

#include <string>
#include <vector>

#include "e2e/scenario/record.h"
#include "e2e/scenario/scenario.h"

namespace zarnel::e2e {

// One line per difference; empty when everything matches.
std::vector<std::string> Check(const Scenario& scenario, const std::vector<Record>& observed);

}  // namespace zarnel::e2e
