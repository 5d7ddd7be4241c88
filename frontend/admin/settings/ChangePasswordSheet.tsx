// Sets a new password for the signed-in user. The account service asks for no current password;
// it only accepts the change shortly after a sign-in.
import { useMutation } from "@tanstack/react-query";
import { useState } from "react";
import { updatePassword } from "../../backend/auth";
import { translateAuthError } from "../../backend/authErrors";
import { FormSheet, Input, useToast } from "../../ui/kit";
import { checkNewPassword } from "./passwordRules";

export function ChangePasswordSheet({ onClose }: { onClose: () => void }) {
  const toast = useToast();
  const [password, setPassword] = useState("");
  const [repeat, setRepeat] = useState("");
  const check = checkNewPassword(password, repeat);
  const change = useMutation({
    mutationFn: (next: string) => updatePassword(next),
    onSuccess: () => {
      toast.show("Passwort geändert.", "success");
      onClose();
    },
  });
  const canSubmit = check.isValid && !change.isPending;

  return (
    <FormSheet
      visible
      title="Passwort ändern"
      canSubmit={canSubmit}
      isSubmitting={change.isPending}
      errorMessage={change.isError ? translateAuthError(change.error) : null}
      onSubmit={() => {
        if (canSubmit) change.mutate(password);
      }}
      onClose={onClose}
    >
      <Input
        label="Neues Passwort"
        value={password}
        onChangeText={setPassword}
        secureTextEntry
        autoComplete="new-password"
        autoCapitalize="none"
        autoFocus
        errorMessage={check.newPasswordError}
      />
      <Input
        label="Neues Passwort wiederholen"
        value={repeat}
        onChangeText={setRepeat}
        secureTextEntry
        autoComplete="new-password"
        autoCapitalize="none"
        errorMessage={check.repeatError}
        onSubmitEditing={() => {
          if (canSubmit) change.mutate(password);
        }}
      />
    </FormSheet>
  );
}
