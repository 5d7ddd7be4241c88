// Quick capture: what other features use of it (the home card, the file size text).
export { formatFileSize } from "./formatFileSize";
export { QuickCaptureHomeCard } from "./QuickCaptureHomeCard";
