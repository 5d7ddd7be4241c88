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

// Modules that a loader made by `rememberingArrival` has brought in, by that loader.
const arrived = new WeakMap<() => Promise<unknown>, unknown>();

/**
 * The loader, remembering its module once it has arrived: a chunk asked for ahead of its component
 * (as the routes of an address are) then shows in the component's first render. Through a lazy
 * component it would show its fallback first, which React keeps for at least 300 ms once shown.
 */
export function rememberingArrival<M>(load: () => Promise<M>): () => Promise<M> {
  const remembering = () =>
    load().then((module) => {
      arrived.set(remembering, module);
      return module;
    });
  return remembering;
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
    // Chosen once per mount: switching between the module's component and the lazy one would
    // remount what is drawn.
    const [Ahead] = useState(() => (arrived.get(load) as { default: ComponentType<P> } | undefined)?.default ?? null);
    const retry = () => {
      Loaded = lazy(guarded);
      setAttempt((n) => n + 1);
    };
    const Shown = Ahead ?? Loaded;
    return (
      <ChunkBoundary key={attempt} failure={() => <Failed props={props} onRetry={retry} />}>
        <Shown {...props} />
      </ChunkBoundary>
    );
  };
}
