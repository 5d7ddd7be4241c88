// A screen whose code is a chunk of its own. While the chunk loads, `loading` stands in its place;
// when it cannot be loaded, an error with a retry that loads it again (chunks.tsx).
import { Suspense, type ComponentType } from "react";
import { chunkComponent } from "../chunks";
import { InlineChunkFailure } from "../chunkFailures";

export type ScreenLoader = () => Promise<{ default: ComponentType }>;

export function lazyScreen(load: ScreenLoader, Loading?: ComponentType): ComponentType {
  const Screen = chunkComponent<object>(load, InlineChunkFailure);
  return function LazyScreen() {
    return (
      <Suspense fallback={Loading ? <Loading /> : null}>
        <Screen />
      </Suspense>
    );
  };
}
