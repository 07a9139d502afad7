/*
 * Builds the two constant profiles, each once, on the first call to its function; later calls
 * return a reference to the same object.
 */
#include "app/edition_profile.h"

namespace zarnel::app {

const EditionProfile& Zarnel2004Profile() {
  static const EditionProfile p{u"zarnel2004", hosts::Cad2004(), u"AutoCAD.Application.16", u"Can not open ACAD2004",
                                u"Acad2004不能正常响应."};
  return p;
}

const EditionProfile& ZarnelProfile() {
  static const EditionProfile p{u"zarnel", hosts::Cad2000(), u"AutoCAD.Application", u"Can not open ACAD2000",
                                u"Acad不能正常响应."};
  return p;
}

}  // namespace zarnel::app
