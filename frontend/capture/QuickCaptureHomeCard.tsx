// The home screen's capture card: the same form and preview as the dialog, with a flow of its own.
import { Card, Kbd, Sparkles, textStyle } from "../ui/kit";
import { useTheme } from "../ui/theme";
import { useQuickCaptureAllowedTypes } from "./flow/useQuickCaptureAllowedTypes";
import { useQuickCaptureFlow } from "./flow/useQuickCaptureFlow";
import { QuickCaptureInputForm } from "./input/QuickCaptureInputForm";
import { QuickCapturePreviewSheet } from "./preview/QuickCapturePreviewSheet";

export function QuickCaptureHomeCard({ workspaceId }: { workspaceId: string | null | undefined }) {
  if (!workspaceId) return null;
  return <HomeCardBody workspaceId={workspaceId} />;
}

function HomeCardBody({ workspaceId }: { workspaceId: string }) {
  const { colors, space, radius, type } = useTheme();
  const allowedTypes = useQuickCaptureAllowedTypes();
  const flow = useQuickCaptureFlow(workspaceId, allowedTypes);
  return (
    <Card>
      <div style={{ display: "flex", flexDirection: "column", gap: space.md }}>
        <div style={{ display: "flex", alignItems: "flex-start", gap: space.md }}>
          <span style={{ width: 32, height: 32, borderRadius: radius.sm, background: `${colors.accent}1F`, display: "flex", alignItems: "center", justifyContent: "center", flexShrink: 0 }}>
            <Sparkles size={16} color={colors.accent} aria-hidden="true" />
          </span>
          <div style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
            <h2 style={{ margin: 0, ...textStyle(type.emphasis), color: colors.fg }}>Was steht an?</h2>
            <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>
              Text, Sprachnotiz oder Dokument – daraus werden Aufgaben, Termine, Leads und Notizen. Vor dem Speichern prüfst du alles.
            </span>
          </div>
          <Kbd keys="Strg J" />
        </div>
        <QuickCaptureInputForm flow={flow} workspaceId={workspaceId} />
      </div>
      <QuickCapturePreviewSheet
        visible={flow.stage === "preview"}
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
        onDiscard={flow.discard}
        onSaved={flow.reset}
      />
    </Card>
  );
}
