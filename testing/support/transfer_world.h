// One program run against the in-process stand-in hosts: the headless main
// window with its commands over the stand-in CAD and spreadsheet
// applications, all sharing one call log.
#pragma once

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/edition_profiles.h"
#include "testing/headless/headless_window.h"
#include "testing/support/standin_hosts.h"
#include "transfer/direction.h"

namespace zarnel::testing {

struct World : StandinHosts {
  explicit World(const transfer::EditionProfile& edition = app::Zarnel2004Profile(),
                 CadGenerations offered = CadGenerations::Both)
      : StandinHosts(offered),
        profile(edition),
        window(std::u16string(edition.ApplicationName)),
        commands(window, edition, runtime, conversions) {}

  void DrawingToSheet() { commands.DrawingToSheetClicked(); }
  void SheetToDrawing() { commands.SheetToDrawingClicked(); }
  void Transfer(transfer::Direction direction) { commands.TransferClicked(direction); }

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& m : window.Messages()) out.push_back(U8(m.text));
    return out;
  }
  // The window came back after the transfer, once.
  bool WindowBack() const { return window.Visible() && window.ShowCount() == 1 && !window.Ended(); }

  const transfer::EditionProfile& profile;
  app::HeadlessWindow window;
  app::Commands commands;
};

}  // namespace zarnel::testing
