// The report of an unexpected fault, shown by a fresh Quillbox process.
#pragma once

// The argument that starts Quillbox as the reporter of a fault.
inline constexpr char kReportFaultArgument[] = "--report-fault";

// Shows "Quillbox - Error" for the fault, then leaves its text on the clipboard.
int ReportUnexpectedError(int argc, char** argv);
