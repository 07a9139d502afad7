#include "app/commands.h"

#include "hosts/transfer_frame.h"

namespace zarnel::app {

Commands::Commands(MainWindow& window, const EditionProfile& profile, automation::Runtime& runtime,
                   const automation::Conversions& conversions)
    : window_(window), profile_(profile), runtime_(runtime), conversions_(conversions) {}

void Commands::Command1Click() { hosts::DrawingToSheet({window_, profile_, runtime_, conversions_}); }

void Commands::Command2Click() { hosts::SheetToDrawing({window_, profile_, runtime_, conversions_}); }

void Commands::Command3Click() { window_.EndProgram(); }

}  // namespace zarnel::app
