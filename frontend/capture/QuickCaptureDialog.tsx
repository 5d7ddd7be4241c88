// The quick-capture dialog: "Was steht an?" with the form, then the preview of what was recognised.
import { Sheet, textStyle } from "../ui/kit";
import { useTheme } from "../ui/theme";
import { useQuickCaptureAllowedTypes } from "./flow/useQuickCaptureAllowedTypes";
import { useQuickCaptureFlow } from "./flow/useQuickCaptureFlow";
import { QuickCaptureInputForm } from "./input/QuickCaptureInputForm";
import { QuickCapturePreviewSheet } from "./preview/QuickCapturePreviewSheet";

export interface QuickCaptureDialogProps {
  visible: boolean;
  workspaceId: string | null | undefined;
  onClose: () => void;
}

export function QuickCaptureDialog({ visible, workspaceId, onClose }: QuickCaptureDialogProps) {
  if (!workspaceId) return null;
  return <DialogBody visible={visible} workspaceId={workspaceId} onClose={onClose} />;
}

function DialogBody({ visible, workspaceId, onClose }: { visible: boolean; workspaceId: string; onClose: () => void }) {
  const { colors, space, type } = useTheme();
  const allowedTypes = useQuickCaptureAllowedTypes();
  const flow = useQuickCaptureFlow(workspaceId, allowedTypes);

  if (flow.stage === "preview") {
    return (
      <QuickCapturePreviewSheet
        visible={visible}
        entries={flow.entries}
        summary={flow.summary}
        transcript={flow.transcript}
        source={flow.source}
        context={flow.context}
        workspaceId={workspaceId}
        allowedTypes={allowedTypes}
        onUpdateEntry={flow.updateEntry}
        onRemoveEntry={flow.removeEntry}
        onSaveResults={flow.recordSaveResults}
        onBack={flow.backToInput}
        onDiscard={() => {
          flow.discard();
          onClose();
        }}
        onSaved={() => {
          flow.reset();
          onClose();
        }}
      />
    );
  }
  return (
    <Sheet
      visible={visible}
      onClose={() => {
        flow.discard();
        onClose();
      }}
      accessibilityLabel="Was steht an?"
    >
      <div style={{ display: "flex", flexDirection: "column", gap: space.md, padding: space.lg }}>
        <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>Was steht an?</h2>
        <QuickCaptureInputForm flow={flow} workspaceId={workspaceId} autoFocus />
      </div>
    </Sheet>
  );
}
