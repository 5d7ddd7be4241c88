// Components whose code is a chunk of its own, loaded when first shown. A chunk that cannot be
// loaded (the network went before the screen or dialog was first opened) fails only that component:
// its failure view stands in its place, and the retry imports the chunk again, because a lazy
// component keeps a rejected import for good. Errors of the loaded component go on to the
// boundaries above.
import { Component, lazy, useState, type ComponentType, type ReactNode } from "react";

export type ModuleLoader<P> = () => Promise<{ default: ComponentType<P> }>;

export interface ChunkFailureProps<P> {
  /** The properties the component was given. */
  props: P;
  onRetry: () => void;
}

class ChunkLoadError extends Error {}

class ChunkBoundary extends Component<{ children: ReactNode; failure: (error: ChunkLoadError) => ReactNode }, { error: unknown }> {
  override state = { error: null as unknown };

  static getDerivedStateFromError(error: unknown) {
    return { error };
  }

  override render() {
    const { error } = this.state;
    if (error === null) return this.props.children;
    if (!(error instanceof ChunkLoadError)) throw error;
    return this.props.failure(error);
  }
}

/** The caller shows the component inside a suspense boundary, whose fallback stands in while the chunk loads. */
export function chunkComponent<P extends object>(load: ModuleLoader<P>, Failed: ComponentType<ChunkFailureProps<P>>): ComponentType<P> {
  const guarded = () =>
    load().catch((cause: unknown) => {
      throw new ChunkLoadError(cause instanceof Error ? cause.message : String(cause), { cause });
    });
  // One lazy component for the page's life, so a loaded chunk shows at once on every visit; a failed
  // one is replaced by a fresh one on retry.
  let Loaded = lazy(guarded);
  return function ChunkComponent(props: P) {
    const [attempt, setAttempt] = useState(0);
    const retry = () => {
      Loaded = lazy(guarded);
      setAttempt((n) => n + 1);
    };
    return (
      <ChunkBoundary key={attempt} failure={() => <Failed props={props} onRetry={retry} />}>
        <Loaded {...props} />
      </ChunkBoundary>
    );
  };
}
