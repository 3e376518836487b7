/*
 * Routes libjpeg's fatal errors, and the two warnings that mean lost data, to a longjmp back into
 * the codec with the formatted message; other warnings are only counted.
 */
#include "operations/io/jpeg/jpeg_error_manager.h"

#include <jerror.h>

namespace vorn {
namespace {

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
  // The cast works because pub is the first member of JpegErrorManager, so both share one address.
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, manager->message);
  std::longjmp(manager->jump, 1);
}

void ErrorExit(j_common_ptr cinfo) { JumpBack(cinfo); }

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) JumpBack(cinfo);
  ++cinfo->err->num_warnings;
}

// The library would print to stderr; the message goes to the caller instead.
void OutputMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager& manager) {
  // jpeg_std_error fills in the default handlers, so the replacements must be set after it.
  jpeg_error_mgr* pub = jpeg_std_error(&manager.pub);
  pub->error_exit = ErrorExit;
  pub->emit_message = EmitMessage;
  pub->output_message = OutputMessage;
  manager.message[0] = '\0';
  return pub;
}

}  // namespace vorn
