// "Neu anlegen": the list of create flows, and the chosen flow in its own sheet.
import { Suspense, useState } from "react";
import { useActiveWorkspace, useAuthSession } from "../../../data";
import { hasPermission } from "../../../data/workspaceRules";
import { ListItem, Sheet, Spinner, textStyle } from "../../kit";
import { useTheme } from "../../theme";
import { createFlows, visibleCreateEntries, type CreateKey } from "./createEntries";

export interface CreateMenuProps {
  visible: boolean;
  workspaceId: string;
  onClose: () => void;
}

export function CreateMenu({ visible, workspaceId, onClose }: CreateMenuProps) {
  const { colors, space, radius, type } = useTheme();
  const { session } = useAuthSession();
  const { data, selectedWorkspaceId } = useActiveWorkspace(session?.user.id);
  const [chosen, setChosen] = useState<CreateKey | null>(null);
  const Flow = chosen ? createFlows[chosen] : undefined;

  if (Flow) {
    return (
      // The flow's code loads when it is first chosen; meanwhile the menu's sheet shows a spinner.
      <Suspense
        fallback={
          <Sheet visible onClose={() => setChosen(null)} accessibilityLabel="Neu anlegen">
            <div style={{ display: "flex", justifyContent: "center", padding: space.xl }}>
              <Spinner color={colors.accent} label="Wird geladen" />
            </div>
          </Sheet>
        }
      >
        <Flow
          workspaceId={workspaceId}
          onDone={() => {
            setChosen(null);
            onClose();
          }}
          onCancel={() => setChosen(null)}
        />
      </Suspense>
    );
  }

  const entries = visibleCreateEntries((key) => hasPermission(data, selectedWorkspaceId, key));
  return (
    <Sheet visible={visible} onClose={onClose} accessibilityLabel="Neu anlegen">
      <div style={{ ...textStyle(type.emphasis), color: colors.fg, padding: space.lg, borderBottom: `1px solid ${colors.border}` }}>
        Neu anlegen
      </div>
      {entries.map((entry) => {
        const Icon = entry.icon;
        return (
          <ListItem
            key={entry.key}
            title={entry.title}
            subtitle={entry.subtitle}
            onPress={() => setChosen(entry.key)}
            leading={
              <span
                style={{
                  width: 32,
                  height: 32,
                  borderRadius: radius.sm,
                  background: `${colors.accent}14`,
                  display: "flex",
                  alignItems: "center",
                  justifyContent: "center",
                }}
              >
                <Icon size={16} color={colors.accent} aria-hidden="true" />
              </span>
            }
          />
        );
      })}
    </Sheet>
  );
}
