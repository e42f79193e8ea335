#pragma once
// The machine header at the top of a dashboard: name, model and status word beside three
// status lamps, and the machine photo at the right. It registers its four parts with its
// container under the keys NOME, MODELO, H1 (status words) and FOTO.
#include "ORBGrupo.h"

#include <QImage>

class TRecLight;
class TORBDashBoardContainner;

enum class TStatus { Offline, Online, Parada, Trabalhando, Alerta };

class THeader : public QWidget, public IDashBoardListener {
  Q_OBJECT
public:
  static constexpr int Altura = 110;

  // One line of header text; a value shows as it is.
  class TTextInternal : public QWidget, public IDashBoardListener {
  public:
    TTextInternal(QWidget *AParent, QRgb ACor, int APixels);
    const QString &Value() const { return FValue; }
    void SetValue(const QString &AValue);
    void DoSetValue(const QString &AValue) override { SetValue(AValue); }
    // The line shows a state word: drawn in the current language (the value stays the word).
    void SetEstado(bool AValue) { FEstado = AValue; }
    QString Texto() const; // what is drawn

  protected:
    void paintEvent(QPaintEvent *AEvent) override;

  private:
    QString FValue;
    bool FEstado = false;
    QRgb FCor;
    int FPixels;
  };

  // The photo panel. A value is a parameter document (the JSON form read by TJSonIni) whose
  // "FOTO" parameter holds the picture file; anything else leaves a white photo.
  class TFotoInternal : public TGrupo, public IDashBoardListener {
  public:
    // Pictures larger than this are scaled down when loaded: the panel is 100 wide.
    static constexpr int LadoMaximo = 512;

    TFotoInternal(QWidget *AParent, bool AEscuro);
    void DoSetValue(const QString &AValue) override;
    // White, then ABitmap when it is not null.
    void LoadFromBitmap(const QImage &ABitmap);
    const QImage &Foto() const { return FFoto; }
    bool Branca() const { return FBranca; }

  protected:
    void paintEvent(QPaintEvent *AEvent) override;

  private:
    void Limpar();
    QImage FFoto;
    bool FBranca = false; // cleared: the photo area is white
  };

  THeader(TORBDashBoardContainner *AOwner, bool AEscuro);

  const QString &Nome() const { return FTxtNome->Value(); }
  void SetNome(const QString &AValue);
  const QString &Modelo() const { return FTxtModelo->Value(); }
  void SetModelo(const QString &AValue);
  TStatus Status() const { return FStatus; }
  void SetStatus(TStatus AValue);
  // Stored only; the yellow lamp follows it at the next SetStatus.
  bool Mensagem() const { return FMensagem; }
  void SetMensagem(bool AValue) { FMensagem = AValue; }
  void LoadFromBitmap(const QImage &ABitmap) { FGrupoFoto->LoadFromBitmap(ABitmap); }
  // Registers NOME, MODELO, H1 and FOTO with the container (again after every rebuild).
  void RegistrarComponentes();
  // Status words of the key H1: "OK"; "-1" / "OFFLINE"; "0" / "STOPPED"; "1" / "ACTIVE".
  void DoSetValue(const QString &AValue) override;

  TTextInternal *TxtNome() const { return FTxtNome; }
  TTextInternal *TxtModelo() const { return FTxtModelo; }
  TTextInternal *TxtStatus() const { return FTxtStatus; }
  TFotoInternal *GrupoFoto() const { return FGrupoFoto; }
  TRecLight *RecVerde() const { return FRecVerde; }
  TRecLight *RecAmarelo() const { return FRecAmarelo; }
  TRecLight *RecVermelho() const { return FRecVermelho; }
  bool Escuro() const { return FEscuro; }

protected:
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void Posicionar();
  void Lampada(TRecLight *ALamp, bool AAcesa);

  TORBDashBoardContainner *FOwner;
  const bool FEscuro;
  TFotoInternal *FGrupoFoto;
  TGrupo *FGrupoDados;
  TRecLight *FRecVerde, *FRecAmarelo, *FRecVermelho;
  TTextInternal *FTxtNome, *FTxtModelo, *FTxtStatus;
  bool FMensagem = false;
  TStatus FStatus = TStatus::Offline;
};
