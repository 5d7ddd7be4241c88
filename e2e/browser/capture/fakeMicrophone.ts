// Chromium's own stand-in microphone (a tone), granted without asking.
export const FAKE_MICROPHONE = ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"];
