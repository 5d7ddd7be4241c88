// Quick capture: the rules parser, the analysis flow with the AI service, lead linking and context;
// saving and the device's inbox; the capture flow, its form, recorder, preview, dialog and home card.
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
export { quickCaptureTypeIcons, quickCaptureTypeLabels, quickCaptureTypeOptions } from "./vocabulary";
export { captureKeys } from "./keys";
export { saveQuickCaptureEntries, type CaptureSaveResult, type SaveServices } from "./save/saveEntries";
export { LOCAL_INBOX_KEY, appendLocalInboxItems, loadLocalInbox, removeLocalInboxItem, type LocalInboxItem } from "./save/localInbox";
export { useLocalInbox, useRemoveLocalInboxItem, useSaveQuickCaptureEntries } from "./save/saveQueries";
export { useQuickCaptureAllowedTypes } from "./flow/useQuickCaptureAllowedTypes";
export { useSuggestedCaptureContext } from "./flow/useSuggestedCaptureContext";
export { useQuickCaptureFlow, type QuickCaptureFlow } from "./flow/useQuickCaptureFlow";
export { formatDuration } from "./input/format";
export { QuickCaptureInputForm } from "./input/QuickCaptureInputForm";
export { CaptureAttachmentChip } from "./input/CaptureAttachmentChip";
export { CaptureRecorder } from "./recorder/CaptureRecorder";
export { QuickCapturePreviewSheet } from "./preview/QuickCapturePreviewSheet";
export { QuickCaptureDialog } from "./QuickCaptureDialog";
export { QuickCaptureHomeCard } from "./QuickCaptureHomeCard";
