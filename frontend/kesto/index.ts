// Prospecting: missions, candidates, runs and the workspace's settings. No other feature uses its
// parts; its route mounts the screen by its file. The index marks where the feature begins.
export {};
