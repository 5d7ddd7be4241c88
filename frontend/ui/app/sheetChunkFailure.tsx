// What stands in for a dialog whose code could not be loaded: a sheet of its own, which closes as
// the dialog would.
import type { ComponentType } from "react";
import { ErrorState, Sheet } from "../kit";
import { CHUNK_FAILED_TEXT } from "./chunkFailures";
import type { ChunkFailureProps } from "./chunks";

export function sheetChunkFailure<P>(closeOf: (props: P) => () => void, label: string): ComponentType<ChunkFailureProps<P>> {
  return function SheetChunkFailure({ props, onRetry }: ChunkFailureProps<P>) {
    return (
      <Sheet visible onClose={closeOf(props)} accessibilityLabel={label}>
        <ErrorState description={CHUNK_FAILED_TEXT} onRetry={onRetry} />
      </Sheet>
    );
  };
}
