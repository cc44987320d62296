// Core: what every layer needs and that needs nothing of the system. Plain C++
// over QtCore and QtGui, no widgets, no shared run-time state of its own beyond
// the process-wide format settings and the clock service.
//
// Read this first. Every value of the command language is text; these helpers
// turn it into numbers, dates, colours and font styles and back.
//   convert.h        text and value conversions, number and date pictures, colours
//   formatsettings.h separators, date and time formats, month and day names,
//                    currency, the two-digit-year window, the project's colours
//   datetime.h       dates as day numbers (day 0 = 1899-12-30)
//   numeric.h        the rounding rules, each by name
//   clock.h          the clock service (tests fix the time)
//   codec.h          Windows-1252 and code page 437 at byte boundaries; the
//                    plain-text encoding rules
//   errors.h         the exception classes components raise (EConvertError, ...)
//   fixedtable.h     the fixed tables that grow up to an old record capacity
//   statuscodes.h    every status code by name (ErrFileNotFound = 2, ...)
//   textcache.h      TextKeyedCache: values made once per text, kept while it comes again
//                    (included where used, not from here: it is for hot paths only)
//   lineforms.h      LineForms: the forms made from one program line's texts, kept with the line
//
// It includes nothing of src/ outside core; everything above may include it.
#pragma once

#include "core/clock.h"
#include "core/codec.h"
#include "core/convert.h"
#include "core/datetime.h"
#include "core/errors.h"
#include "core/fixedtable.h"
#include "core/formatsettings.h"
#include "core/numeric.h"
#include "core/statuscodes.h"
