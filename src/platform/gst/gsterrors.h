// The engine's failures in the program's own French words. GStreamer's messages are English and vary
// with its version: they go to the error log only, while boxes show the text chosen here from the
// error's domain and code.
#pragma once
#include <QString>

#include <glib.h>

namespace au {

// The text for an error of `domain` (GST_CORE_ERROR, GST_LIBRARY_ERROR, GST_RESOURCE_ERROR,
// GST_STREAM_ERROR or any other quark) with `code`. Never empty.
QString gstErrorText(GQuark domain, int code);

// The text for a decoder or other element the installation lacks.
QString missingPluginText();

} // namespace au
