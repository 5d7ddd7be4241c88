// The capture form: the text field with rotating examples, the attachment chips, the context bar with
// its picker, the paperclip and the microphone, "Erkennen", the progress line and the messages.
import { useEffect, useRef, useState } from "react";
import { Button, IconButton, Info, Mic, Paperclip, Sparkles, Spinner, textStyle, useToast } from "../../ui/kit";
import { Input } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import { useBreakpoint } from "../../ui/theme/breakpoint";
import { MAX_ATTACHMENT_BYTES } from "../uploadPath";
import { MAX_ATTACHMENTS, type QuickCaptureFlow } from "../flow/useQuickCaptureFlow";
import { CaptureRecorder } from "../recorder/CaptureRecorder";
import { CaptureAttachmentChip } from "./CaptureAttachmentChip";
import { CaptureContextBar } from "./CaptureContextBar";
import { CaptureContextPicker } from "./CaptureContextPicker";
import { CAPTURE_EXAMPLES, DOCUMENT_TYPES, EXAMPLE_ROTATION_MS, capturePlaceholder, pickDocuments, progressText } from "./inputTexts";

export interface QuickCaptureInputFormProps {
  flow: QuickCaptureFlow;
  workspaceId: string;
  autoFocus?: boolean;
}

export function QuickCaptureInputForm({ flow, workspaceId, autoFocus }: QuickCaptureInputFormProps) {
  const { colors, space, radius, type } = useTheme();
  const { dangerText } = useTextShades();
  const { isDesktop } = useBreakpoint();
  const toast = useToast();
  const [exampleIndex, setExampleIndex] = useState(0);
  const [recording, setRecording] = useState(false);
  const [pickerOpen, setPickerOpen] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const busy = flow.isParsing;
  const full = flow.attachments.length >= MAX_ATTACHMENTS;

  // The example turns over only while the field holds nothing at all.
  const empty = flow.text.length === 0;
  useEffect(() => {
    if (!empty) return;
    const timer = setInterval(() => setExampleIndex((i) => (i + 1) % CAPTURE_EXAMPLES.length), EXAMPLE_ROTATION_MS);
    return () => clearInterval(timer);
  }, [empty]);

  const onFilesPicked = (list: FileList | null) => {
    if (!list || list.length === 0) return;
    try {
      const files = Array.from(list, (f) => ({ name: f.name, type: f.type, size: f.size, uri: URL.createObjectURL(f) }));
      const outcome = pickDocuments(files, flow.attachments.length, MAX_ATTACHMENT_BYTES, MAX_ATTACHMENTS, Date.now());
      for (const f of files) if (!outcome.added.some((a) => a.uri === f.uri)) URL.revokeObjectURL(f.uri);
      if (outcome.tooLarge) toast.show(outcome.tooLarge, "danger");
      if (outcome.added.length > 0) flow.addAttachments(outcome.added);
    } catch (error) {
      toast.show(error instanceof Error && error.message ? error.message : "Dokument konnte nicht geöffnet werden.", "danger");
    }
  };

  const iconButtons = (
    <>
      <IconButton icon={Paperclip} accessibilityLabel="Dokument anhängen" disabled={full || busy} onPress={() => fileInput.current?.click()} />
      <IconButton icon={Mic} accessibilityLabel="Sprachnotiz aufnehmen" disabled={full || busy} onPress={() => setRecording(true)} />
    </>
  );
  const submitButton = (
    <Button
      label="Erkennen"
      icon={Sparkles}
      size="sm"
      loading={busy}
      disabled={!flow.canSubmit || recording}
      onPress={flow.submit}
      style={isDesktop ? undefined : { flex: 1 }}
    />
  );
  const contextBar = (
    <CaptureContextBar context={flow.context} onPick={() => setPickerOpen(true)} onDismiss={flow.dismissContext} />
  );

  let controls;
  if (recording) {
    controls = (
      <CaptureRecorder
        onFinished={(attachment) => {
          setRecording(false);
          flow.addAttachments([attachment]);
        }}
        onCancel={() => setRecording(false)}
        onError={(message) => {
          setRecording(false);
          toast.show(message, "danger");
        }}
      />
    );
  } else if (isDesktop) {
    controls = (
      <div style={{ display: "flex", alignItems: "center", gap: space.sm, minWidth: 0 }}>
        <div style={{ flex: 1, minWidth: 0, display: "flex" }}>{contextBar}</div>
        {iconButtons}
        {submitButton}
      </div>
    );
  } else {
    controls = (
      <div style={{ display: "flex", flexDirection: "column", gap: space.sm, minWidth: 0 }}>
        <div style={{ display: "flex", minWidth: 0 }}>{contextBar}</div>
        <div style={{ display: "flex", alignItems: "center", gap: space.sm }}>
          {iconButtons}
          {submitButton}
        </div>
      </div>
    );
  }

  return (
    <div style={{ display: "flex", flexDirection: "column", gap: space.sm, minWidth: 0 }}>
      <Input
        label="Was steht an?"
        hideLabel
        multiline
        value={flow.text}
        onChangeText={flow.setText}
        placeholder={capturePlaceholder(flow.context, exampleIndex)}
        editable={!busy}
        autoFocus={autoFocus}
        style={{ minHeight: isDesktop ? 64 : 88 }}
      />
      {flow.attachments.length > 0 ? (
        <div style={{ display: "flex", flexWrap: "wrap", gap: space.xs }}>
          {flow.attachments.map((a) => (
            <CaptureAttachmentChip key={a.id} attachment={a} onRemove={busy ? undefined : () => flow.removeAttachment(a.id)} />
          ))}
        </div>
      ) : null}
      {controls}
      <input
        ref={fileInput}
        type="file"
        multiple
        accept={DOCUMENT_TYPES}
        hidden
        data-testid="capture-file-input"
        onChange={(event) => {
          onFilesPicked(event.currentTarget.files);
          event.currentTarget.value = "";
        }}
      />
      {busy ? (
        <div role="status" aria-live="polite" style={{ display: "flex", alignItems: "center", gap: space.sm, ...textStyle(type.caption), color: colors.fgMuted }}>
          <Spinner color={colors.accent} size={14} />
          {progressText(flow.progressStep, flow.attachments)}
        </div>
      ) : null}
      {flow.parseNotice ? (
        <div
          role="alert"
          style={{ display: "flex", gap: space.sm, padding: space.md, border: `1px solid ${colors.info}55`, background: `${colors.info}14`, borderRadius: radius.md, ...textStyle(type.caption), color: colors.fg }}
        >
          <Info size={16} color={colors.info} aria-hidden="true" style={{ flexShrink: 0 }} />
          <span>{flow.parseNotice}</span>
        </div>
      ) : null}
      {flow.parseError ? (
        <div role="alert" style={{ ...textStyle(type.caption), color: dangerText }}>
          {flow.parseError}
        </div>
      ) : null}
      <CaptureContextPicker
        visible={pickerOpen}
        workspaceId={workspaceId}
        onSelect={(context) => (context ? flow.setManualContext(context) : flow.dismissContext())}
        onClose={() => setPickerOpen(false)}
      />
    </div>
  );
}
