// The dialog the app shell opens with Ctrl+J and from the sidebar; its code loads on first opening.
import { QuickCaptureDialog } from "./QuickCaptureDialog";

export default QuickCaptureDialog;
