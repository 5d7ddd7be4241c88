// The recorder bar: a pulsing dot, the elapsed time, the level meter, the trash button and "Fertig".
import { useEffect, useRef, useState } from "react";
import { Button, IconButton, Trash2, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { formatDuration } from "../input/format";
import type { CaptureAttachment } from "../types";
import { createRecorderSession, initialLevels, type RecorderSession, type RecorderView } from "./recorderSession";
import { createWebVoiceRecorder, type VoiceRecorder } from "./voiceRecorder";
import "./recorder.css";

export interface CaptureRecorderProps {
  onFinished: (attachment: CaptureAttachment) => void;
  onCancel: () => void;
  onError: (message: string) => void;
  /** The recorder to use; the web view's media recorder by default. */
  createRecorder?: () => VoiceRecorder;
}

export function CaptureRecorder({ onFinished, onCancel, onError, createRecorder = createWebVoiceRecorder }: CaptureRecorderProps) {
  const { colors, space, radius, type } = useTheme();
  const [view, setView] = useState<RecorderView>({ isRecording: false, elapsedMs: 0, levels: initialLevels(), finishing: false });
  const session = useRef<RecorderSession | null>(null);
  const callbacks = useRef({ onFinished, onCancel, onError });
  callbacks.current = { onFinished, onCancel, onError };

  useEffect(() => {
    const s = createRecorderSession(
      createRecorder(),
      {
        onFinished: (a) => callbacks.current.onFinished(a),
        onCancel: () => callbacks.current.onCancel(),
        onError: (m) => callbacks.current.onError(m),
      },
      setView,
    );
    session.current = s;
    void s.begin();
    return () => s.close();
    // One session per mounted recorder.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const time = formatDuration(view.elapsedMs);
  return (
    <div
      role="group"
      aria-label={`Aufnahme läuft, ${time}`}
      style={{ display: "flex", alignItems: "center", gap: space.sm, padding: space.sm, borderRadius: radius.md, background: `${colors.danger}14`, minWidth: 0 }}
    >
      <span className="rivo-recorder-dot" aria-hidden="true" style={{ width: 10, height: 10, borderRadius: 5, background: colors.danger, flexShrink: 0 }} />
      <span style={{ ...textStyle(type.label), color: colors.fg, fontVariantNumeric: "tabular-nums", minWidth: 36 }}>{time}</span>
      <div aria-hidden="true" style={{ display: "flex", alignItems: "center", gap: 2, height: 28, flex: 1, minWidth: 0, overflow: "hidden" }}>
        {view.levels.map((level, i) => (
          <span
            key={i}
            style={{
              width: 3,
              flexShrink: 0,
              height: Math.max(3, 28 * level),
              borderRadius: 2,
              background: i >= view.levels.length - 3 ? colors.danger : `${colors.danger}66`,
            }}
          />
        ))}
      </div>
      <IconButton icon={Trash2} variant="ghost" accessibilityLabel="Aufnahme verwerfen" onPress={() => void session.current?.discard()} />
      <Button
        label="Fertig"
        size="sm"
        disabled={!view.isRecording}
        loading={view.finishing}
        onPress={() => void session.current?.finish()}
      />
    </div>
  );
}
