// What stands in for a component whose code could not be loaded, in place on a screen or in the
// detail panel. A dialog's failure is a sheet of its own (sheetChunkFailure.tsx), kept apart so the
// sheet's code stays with the dialogs.
import { ErrorState } from "../kit";

export const CHUNK_FAILED_TEXT = "Diese Ansicht konnte nicht geladen werden.";

export function InlineChunkFailure({ onRetry }: { onRetry: () => void }) {
  return <ErrorState description={CHUNK_FAILED_TEXT} onRetry={onRetry} />;
}
