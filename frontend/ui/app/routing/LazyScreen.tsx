// A screen whose code is a chunk of its own. While the chunk loads, `loading` stands in its place;
// when it cannot be loaded (a browser that went offline before the screen was first opened), an
// error with a retry that loads it again. Errors of the screen itself go on to the page's boundary.
import { Component, lazy, Suspense, useState, type ComponentType, type ReactNode } from "react";
import { ErrorState } from "../../kit";

export type ScreenLoader = () => Promise<{ default: ComponentType }>;

class ChunkLoadError extends Error {}

class ChunkBoundary extends Component<{ children: ReactNode; onRetry: () => void }, { error: unknown }> {
  override state = { error: null as unknown };

  static getDerivedStateFromError(error: unknown) {
    return { error };
  }

  override render() {
    const { error } = this.state;
    if (error === null) return this.props.children;
    if (!(error instanceof ChunkLoadError)) throw error;
    return <ErrorState description="Diese Ansicht konnte nicht geladen werden." onRetry={this.props.onRetry} />;
  }
}

export function lazyScreen(load: ScreenLoader, Loading?: ComponentType): ComponentType {
  const guarded = () =>
    load().catch((cause: unknown) => {
      throw new ChunkLoadError(cause instanceof Error ? cause.message : String(cause));
    });
  // One lazy component for the page's life, so a loaded screen shows at once on every visit; a
  // failed one is replaced by a fresh one on retry.
  let Screen = lazy(guarded);
  return function LazyScreen() {
    const [attempt, setAttempt] = useState(0);
    const retry = () => {
      Screen = lazy(guarded);
      setAttempt((n) => n + 1);
    };
    return (
      <ChunkBoundary key={attempt} onRetry={retry}>
        <Suspense fallback={Loading ? <Loading /> : null}>
          <Screen />
        </Suspense>
      </ChunkBoundary>
    );
  };
}
