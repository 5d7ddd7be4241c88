// The home screen with the daily briefing. No other feature uses its parts; its route mounts the
// screen by its file. The index marks where the feature begins.
export {};
