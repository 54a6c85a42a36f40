// The exporter a target path asks for, by its extension.
#pragma once

namespace core {

enum class ExportKind { none, html, htmlHelp, rtf, text, zip, gedcom };

// Compared without regard to case; none for an unknown extension or none at all.
ExportKind export_Kind(const char16_t* path);

}  // namespace core
