// What stands in for a component whose code could not be loaded: in place on a screen or in the
// detail panel, a sheet of its own for a dialog, which closes as the dialog would.
import type { ComponentType } from "react";
import { ErrorState, Sheet } from "../kit";
import type { ChunkFailureProps } from "./chunks";

export const CHUNK_FAILED_TEXT = "Diese Ansicht konnte nicht geladen werden.";

export function InlineChunkFailure({ onRetry }: { onRetry: () => void }) {
  return <ErrorState description={CHUNK_FAILED_TEXT} onRetry={onRetry} />;
}

export function sheetChunkFailure<P>(closeOf: (props: P) => () => void, label: string): ComponentType<ChunkFailureProps<P>> {
  return function SheetChunkFailure({ props, onRetry }: ChunkFailureProps<P>) {
    return (
      <Sheet visible onClose={closeOf(props)} accessibilityLabel={label}>
        <ErrorState description={CHUNK_FAILED_TEXT} onRetry={onRetry} />
      </Sheet>
    );
  };
}
