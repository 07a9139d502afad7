// What distinguishes the two programs built from this source, direction by
// direction: the ProgIDs a transfer attaches to the CAD application by, and
// the messages that name an AutoCAD or depend on the direction. Each program
// fixes its profile at build time (app/edition_profiles.cpp holds both
// tables); the texts that are the same everywhere stay with the workflow.
#pragma once

#include <string_view>

#include "hosts/cad_generation.h"
#include "transfer/direction.h"

namespace zarnel::transfer {

// One direction of one program.
struct DirectionProfile {
  // The first CAD attach attempt, and the further ones while none succeeds
  // (CadAttachAttempts in all).
  std::u16string_view FirstCadProgId;
  std::u16string_view RetryCadProgId;
  int CadAttachAttempts;
  // No CAD attach attempt succeeded; the program then ends.
  std::u16string_view NoCadMessage;
  // A CAD preparation step failed.
  std::u16string_view CadFailedMessage;
  // The spreadsheet application could not be attached.
  std::u16string_view NoSheetMessage;
};

struct EditionProfile {
  std::u16string_view ApplicationName;  // also the title of every message box
  const hosts::CadGeneration& CadGeneration;
  DirectionProfile DrawingToSheet;
  DirectionProfile SheetToDrawing;

  const DirectionProfile& For(Direction direction) const {
    return direction == Direction::DrawingToSheet ? DrawingToSheet : SheetToDrawing;
  }
};

}  // namespace zarnel::transfer
