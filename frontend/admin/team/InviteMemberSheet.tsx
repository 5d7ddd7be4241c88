// "Mitarbeiter einladen": the form, then, once the invitation exists, its result view with the code.
import { useState } from "react";
import type { Role } from "../../data";
import { bareButton, Button, Input, SelectSheet, Sheet, StatusPill, textStyle, useWriteGuard } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import { InvitationResult } from "./InvitationResult";
import { roleLabel, roleOptions } from "./roles";
import { secondaryOnSheet } from "./sheetButton";
import { failureText } from "./teamErrors";
import { useCreateInvitation } from "./teamQueries";
import type { InvitationMessage, NamedWorkspace } from "./types";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface InviteMemberSheetProps {
  visible: boolean;
  organizationId: string;
  roles: Role[];
  workspaces: NamedWorkspace[];
  organizationName?: string | null;
  inviterEmail?: string | null;
  onDone: () => void;
  onClose: () => void;
}

interface Created {
  token: string;
  emailFailed: boolean;
}

export function InviteMemberSheet(props: InviteMemberSheetProps) {
  const { visible, organizationId, roles, workspaces, organizationName, inviterEmail, onDone, onClose } = props;
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const create = useCreateInvitation(organizationId);
  const [email, setEmail] = useState("");
  const [name, setName] = useState("");
  const [roleKey, setRoleKey] = useState<string | null>(null);
  const [selected, setSelected] = useState<string[]>([]);
  const [picking, setPicking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [created, setCreated] = useState<Created | null>(null);

  const reset = () => {
    setEmail("");
    setName("");
    setRoleKey(null);
    setSelected([]);
    setPicking(false);
    setError(null);
    setCreated(null);
  };
  // One invitation per press; while it is being made the sheet stays for its answer.
  const guard = useWriteGuard();
  const close = guard.whenIdle(() => {
    reset();
    onClose();
  });

  const trimmedEmail = email.trim();
  const canSend = trimmedEmail !== "" && roleKey !== null && !guard.busy;
  const send = () =>
    guard.run(async () => {
      if (trimmedEmail === "" || roleKey === null) return;
      setError(null);
      const fullName = name.trim();
      try {
        const result = await create.mutateAsync({
          email: trimmedEmail,
          ...(fullName ? { fullName } : {}),
          orgRoleKey: roleKey,
          workspaceIds: selected,
        });
        setCreated({ token: result.token, emailFailed: result.email_sent === false });
      } catch (thrown) {
        setError(failureText(thrown));
      }
    });
  const toggle = (id: string) => setSelected((current) => (current.includes(id) ? current.filter((w) => w !== id) : [...current, id]));

  const message: InvitationMessage | null = created && {
    token: created.token,
    recipientName: name,
    inviterEmail,
    organizationName,
    workspaceNames: workspaces.filter((w) => selected.includes(w.id)).map((w) => w.name),
  };
  const label = { ...textStyle(type.label), color: colors.fgMuted, margin: 0 };

  return (
    <Sheet visible={visible} onClose={close} maxHeightPercent={85} accessibilityLabel="Mitarbeiter einladen">
      <div style={{ display: "flex", flexDirection: "column", gap: space.lg, padding: space.xl, overflowY: "auto" }}>
        <h2 style={{ ...textStyle(type.title), color: colors.fg, margin: 0 }}>Mitarbeiter einladen</h2>
        {created && message ? (
          <InvitationResult
            email={trimmedEmail}
            message={message}
            emailFailed={created.emailFailed}
            onFinish={() => {
              onDone();
              close();
            }}
          />
        ) : (
          <>
            <Input
              label="E-Mail"
              value={email}
              onChangeText={setEmail}
              maxLength={TEXT_LIMITS["invitations.email"]}
              autoCapitalize="none"
              keyboardType="email-address"
              autoComplete="off"
              autoFocus
            />
            <Input label="Name (optional)" value={name} onChangeText={setName} maxLength={TEXT_LIMITS["invitations.full_name"]} />
            <Button
              label={`Rolle: ${roleKey ? roleLabel(roles, roleKey) : "Rolle wählen"}`}
              variant="secondary"
              onPress={() => setPicking(true)}
              style={secondaryOnSheet(colors, { justifyContent: "flex-start" })}
            />
            <div style={{ display: "flex", flexDirection: "column", gap: space.xs }}>
              <p style={label}>Workspaces</p>
              {workspaces.map((workspace) => {
                const isSelected = selected.includes(workspace.id);
                return (
                  <button
                    key={workspace.id}
                    type="button"
                    role="checkbox"
                    aria-checked={isSelected}
                    className="rivo-focusable"
                    onClick={() => toggle(workspace.id)}
                    style={{
                      ...bareButton,
                      display: "flex",
                      alignItems: "center",
                      justifyContent: "space-between",
                      gap: space.md,
                      minHeight: 48,
                      padding: `0 ${space.md}px`,
                      borderRadius: 8,
                      border: `1px solid ${isSelected ? colors.accent : colors.border}`,
                      color: colors.fg,
                      ...textStyle(type.body),
                    }}
                  >
                    <span>{workspace.name}</span>
                    {isSelected && <StatusPill label="Ausgewählt" tone="accent" />}
                  </button>
                );
              })}
            </div>
            {error && (
              <p role="alert" style={{ ...textStyle(type.caption), color: dangerText, margin: 0 }}>
                {error}
              </p>
            )}
            <div style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
              <Button label="Einladung senden" disabled={!canSend} loading={guard.busy} onPress={() => void send()} />
              <Button label="Abbrechen" variant="ghost" disabled={guard.busy} onPress={close} />
            </div>
          </>
        )}
      </div>
      <SelectSheet
        visible={picking}
        title="Rolle wählen"
        options={roleOptions(roles)}
        selectedValue={roleKey}
        clearLabel="—"
        onSelect={(value) => {
          if (value !== null) setRoleKey(value);
        }}
        onClose={() => setPicking(false)}
      />
    </Sheet>
  );
}
