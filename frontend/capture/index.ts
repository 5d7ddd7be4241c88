// Quick capture: the rules parser, the analysis flow with the AI service, lead linking and context.
export * from "./types";
export { parseQuickCapture, parseQuickCaptureText, stripDatePhrases } from "./rulesParser";
export { mapCaptureResponse } from "./mapCaptureResponse";
export { findReferencedLead, linkEntriesToLeads } from "./leadLinking";
export { applyCaptureContext, contextFromEvent, describeContextTime, pickContextEvent, CONTEXT_WINDOW_AFTER_END_MS } from "./captureContext";
export { SmartCaptureUnavailableError, captureErrorText } from "./captureErrors";
export { AVAILABILITY_CACHE_MS, createAvailabilityCache, type AvailabilityCache } from "./availability";
export { CAPTURE_BUCKET, MAX_ATTACHMENT_BYTES, captureFileExtension, captureStoragePath } from "./uploadPath";
export {
  deleteCaptureUploads,
  enrichQuickCaptureEntries,
  enrichQuickCaptureEntry,
  isSmartCaptureAvailable,
  processCapture,
  uploadCaptureFile,
  type CaptureDependencies,
  type CaptureStage,
  type ProcessCaptureInput,
} from "./processCapture";
export { pageCaptureDependencies } from "./captureDependencies";
export { formatFileSize } from "./formatFileSize";
