#pragma once
// The PDF writer of "summary --pdf", kept in its own module (mt6ctl-pdf.so beside mt6ctl, or
// in lib/mt6 of the installed tree) so that no other verb loads Qt Gui or PrintSupport.

#include <string>

#include "database/records.h"
#include "summary/summary_pager.h"

// Prints the pages of `category` of `db` to the PDF file `path` exactly as the summary
// window's Print does. False with the reason.
using Mt6ctlSummaryPdfFn = bool (*)(const mt6::Database& db, mt6::SummaryCategory category, const char* path,
                                    std::string& error);
inline constexpr const char* kSummaryPdfSymbol = "mt6ctl_summary_pdf";
