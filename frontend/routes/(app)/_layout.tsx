import { AdmissionGate } from "../../ui/app/gates/AdmissionGate";

export default AdmissionGate;
